#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

/** Reads settings text as JUCE's stand-alone wrapper does once the text has passed
    our reader: its PropertiesFile parses the file (first the outer element from
    its first 8 KB, then all of it; a UTF-8 byte order mark skipped), then every
    value that starts with a tag goes to JUCE's XML reader (audioSetup when the
    device is opened, all of them when the file is saved). True when JUCE reads
    the file as "PROPERTIES" and each such value as XML. */
inline bool juceReadsSettings (std::string_view text)
{
    struct TextSource : public juce::InputSource
    {
        explicit TextSource (std::string_view textToRead) : source (textToRead) {}
        juce::InputStream* createInputStream() override { return new juce::MemoryInputStream (source.data(), source.size(), false); }
        juce::InputStream* createInputStreamFor (const juce::String&) override { return nullptr; }
        juce::int64 hashCode() const override { return 0; }

        std::string_view source;
    };

    juce::XmlDocument document { juce::String() };
    document.setInputSource (new TextSource (text));
    const auto xml = document.getDocumentElementIfTagMatches ("PROPERTIES");

    if (xml == nullptr)
        return false;

    for (auto* entry : xml->getChildWithTagNameIterator ("VALUE"))
    {
        const auto value = entry->getFirstChildElement() != nullptr
                             ? entry->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                             : entry->getStringAttribute ("val");

        // JUCE's reader skips the same blanks before a document.
        auto start = value.getCharPointer();

        while (*start == ' ' || (*start >= '\t' && *start <= '\r'))
            ++start;

        if (*start == '<' && juce::parseXML (value) == nullptr)
            return false;
    }

    return true;
}
