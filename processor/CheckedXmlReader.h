#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <optional>

/** The one way in for stored XML (state blocks and preset files). JUCE's XML
    reader trusts its input: invalid UTF-8 sends it into endless loops or past the
    end of its buffer, deep nesting overflows its recursion, a DOCTYPE makes it
    open other files and expand entities into elements. Everything read here is
    checked first and parsed from memory, so none of that can happen. */
namespace CheckedXmlReader
{
    /** Largest state block or preset file read; a real one is about 500 bytes. */
    inline constexpr size_t maxBytes = 1024 * 1024;

    /** Deepest element nesting accepted; a real document is two levels deep. */
    inline constexpr int maxDepth = 64;

    /** Parses XML text after checking that it is at most maxBytes long, valid
        UTF-8, without a DOCTYPE, nested at most maxDepth deep and otherwise
        shaped as XML. Text from a zero byte on is ignored, as JUCE's strings do.
        Gives nothing when a check fails or the text is not XML. */
    std::unique_ptr<juce::XmlElement> parseText (const char* text, size_t numBytes);

    /** Unpacks a state block as AudioProcessor::copyXmlToBinary packs it (magic
        number, text length, text) and parses its text with parseText. A block
        larger than maxBytes, or of another format, gives nothing. */
    std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, size_t numBytes);

    /** True for a regular file (after following links) of at most maxBytes: never
        a folder, FIFO, socket or device. */
    bool isReadableFile (const juce::File& file);

    /** Reads a regular file of at most maxBytes into memory without ever
        blocking on a FIFO or device. */
    std::optional<juce::MemoryBlock> readFile (const juce::File& file);

    /** Reads the file with readFile and parses it with parseText (a UTF-8 byte
        order mark at its start is skipped). */
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
}
