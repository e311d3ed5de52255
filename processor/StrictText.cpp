/*
 * Checks bytes that come from outside before JUCE code reads them. isValidUtf8 walks each lead
 * byte with its trailing bytes and fails at the first malformed sequence. readFiniteNumber trims
 * ASCII blanks and accepts the text only when all of what remains parses as one finite double.
 */
#include "StrictText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace StrictText
{
    bool isValidUtf8 (const void* data, size_t numBytes) noexcept
    {
        const auto* bytes = static_cast<const std::uint8_t*> (data);
        const auto* const end = bytes + numBytes;

        while (bytes < end)
        {
            // A byte below 0x80 is ASCII and stands alone.
            const auto lead = *bytes++;

            if (lead < 0x80)
                continue;

            // The allowed range of the second byte narrows for some lead bytes
            // to rule out overlong forms, surrogates and values above U+10FFFF.
            int numTrailing = 0;
            std::uint8_t secondMin = 0x80, secondMax = 0xbf;

            // Leads 0x80 to 0xc1 and 0xf5 upward fall to the final else: they are stray
            // continuation bytes or could only start overlong or out-of-range forms. Example: E0
            // A0 80 (U+0800) passes, while E0 9F BF fails on its second byte as an overlong
            // U+07FF.
            if (lead >= 0xc2 && lead <= 0xdf)       numTrailing = 1;
            else if (lead == 0xe0)                  { numTrailing = 2; secondMin = 0xa0; }
            else if (lead == 0xed)                  { numTrailing = 2; secondMax = 0x9f; }
            else if (lead >= 0xe1 && lead <= 0xef)  numTrailing = 2;
            else if (lead == 0xf0)                  { numTrailing = 3; secondMin = 0x90; }
            else if (lead == 0xf4)                  { numTrailing = 3; secondMax = 0x8f; }
            else if (lead >= 0xf1 && lead <= 0xf3)  numTrailing = 3;
            else                                    return false;

            // This is tested before any trailing byte is read, so a sequence cut off by the
            // buffer's end never reads past it.
            if (end - bytes < numTrailing)
                return false;

            if (bytes[0] < secondMin || bytes[0] > secondMax)
                return false;

            for (int i = 1; i < numTrailing; ++i)
                if ((bytes[i] & 0xc0) != 0x80)
                    return false;

            bytes += numTrailing;
        }

        return true;
    }

    std::optional<double> readFiniteNumber (std::string_view text)
    {
        // Blank means a space or the ASCII controls tab through carriage return.
        const auto isBlank = [] (char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };

        while (! text.empty() && isBlank (text.front()))
            text.remove_prefix (1);

        while (! text.empty() && isBlank (text.back()))
            text.remove_suffix (1);

        // from_chars takes no plus sign; JUCE's reader did.
        if (text.size() > 1 && text[0] == '+' && text[1] != '-')
            text.remove_prefix (1);

        const auto* const end = text.data() + text.size();
        double number = 0.0;
        // from_chars ignores the program's locale, so a comma never serves as the decimal point.
        // It skips no leading white space, which is why the trimming comes first.
        const auto [stop, error] = std::from_chars (text.data(), end, number);

        // from_chars accepts "inf" and "nan", hence the isfinite test. "0x10" stops at the 'x' and
        // fails stop != end. "1e99999999999" reports result_out_of_range.
        if (error != std::errc() || stop != end || ! std::isfinite (number))
            return {};

        return number;
    }
}
