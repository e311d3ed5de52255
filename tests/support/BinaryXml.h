#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** A state block holding the given text, laid out as copyXmlToBinary lays out
    XML: magic number, text length, UTF-8 text, terminating zero. */
inline juce::MemoryBlock binaryXml (const std::string& xmlText)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) xmlText.size());
        out.write (xmlText.data(), xmlText.size());
        out.writeByte (0);
    }
    return block;
}
