#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

/** Strict readers for text that comes from outside the program (state blocks,
    preset files, network answers), where JUCE's own readers assume good input. */
namespace StrictText
{
    /** True when the bytes are well-formed UTF-8: no stray continuation bytes,
        no truncated sequences, no overlong forms, no surrogates, nothing above
        U+10FFFF. JUCE's string walkers step past the end of text that breaks
        these rules. */
    bool isValidUtf8 (const void* data, size_t numBytes) noexcept;

    /** The text as one complete finite decimal number, ASCII blanks around it
        allowed ("4.5", " -1e3 ", "+2"). Anything else gives nothing: empty,
        "abc", "1x", "nan", "inf", "0x10", or a number beyond the range of double
        such as "1e99999999999". */
    std::optional<double> readFiniteNumber (std::string_view text);
}
