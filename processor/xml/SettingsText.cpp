#include "SettingsText.h"

#include "StrictText.h"
#include "StrictXml.h"

#include <cstdint>

namespace
{
    /** The white space that JUCE's XML reader skips before a document. */
    bool isJuceBlank (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

    StrictXml::Rules plainElements (int maxDepth)
    {
        StrictXml::Rules rules;
        rules.maxDepth = maxDepth;
        rules.plainElementsOnly = true;
        return rules;
    }

    class AnyElements : public StrictXml::ElementVisitor
    {
    public:
        bool startElement (const StrictXml::StartTag&) override { return true; }
    };

    /** JUCE's PropertySet hands a value to its XML reader (getXmlValue, and every
        value when the file is saved); one that does not start with a tag is
        refused by that reader at once. */
    bool isSafeForJuceXmlReader (std::string_view value)
    {
        size_t start = 0;

        while (start < value.size() && isJuceBlank (value[start]))
            ++start;

        if (start == value.size() || value[start] != '<')
            return true;

        AnyElements anyElements;
        return StrictXml::read (value, plainElements (StrictXml::maxDepth - 2), anyElements);
    }

    /** MemoryBlock::fromBase64Encoding sizes its block from the number before the
        first dot before it decodes anything. */
    bool hasSizeWithinCap (std::string_view encodedBlock)
    {
        const auto dot = encodedBlock.find ('.');

        if (dot == std::string_view::npos)
            return true;

        if (dot == 0 || dot > 7)
            return false;

        std::uint32_t size = 0;

        for (const auto c : encodedBlock.substr (0, dot))
        {
            if (c < '0' || c > '9')
                return false;

            size = size * 10 + (std::uint32_t) (c - '0');
        }

        return size <= StrictXml::maxBytes;
    }

    class SettingsCollector : public StrictXml::ElementVisitor
    {
    public:
        explicit SettingsCollector (std::string_view textToRead) : text (textToRead) {}

        bool startElement (const StrictXml::StartTag& tag) override
        {
            if (tag.depth == 1)
                return StrictXml::equalsIgnoringCase (tag.name, "PROPERTIES");

            if (tag.depth == 2)
            {
                inValue = StrictXml::equalsIgnoringCase (tag.name, "VALUE");
                valueChildStart = valueChildEnd = 0;

                if (inValue)
                {
                    pending = { std::string (tag.attributes.find ("name").value_or ("")),
                                std::string (tag.attributes.find ("val").value_or ("")) };

                    // A child element's XML text needs no second look: it is part
                    // of this document, read under the same rules.
                    return isSafeForJuceXmlReader (pending.value);
                }
            }
            else if (tag.depth == 3 && inValue && valueChildEnd == 0 && valueChildStart == 0)
            {
                valueChildStart = tag.offset;
            }

            return true;
        }

        void endElement (int depth, size_t endOffset) override
        {
            if (depth == 3 && inValue && valueChildEnd == 0)
                valueChildEnd = endOffset;

            if (depth == 2 && inValue)
            {
                // JUCE takes a child element's XML text over the attribute.
                if (valueChildEnd > valueChildStart)
                    pending.value = std::string (text.substr (valueChildStart, valueChildEnd - valueChildStart));

                entries.push_back (std::move (pending));
                inValue = false;
            }
        }

        SettingsText::Entries entries;

    private:
        std::string_view text;
        SettingsText::Entry pending;
        bool inValue = false;
        size_t valueChildStart = 0, valueChildEnd = 0;
    };
}

namespace SettingsText
{
    std::optional<Entries> read (std::string_view text)
    {
        if (text.empty() || text.size() > StrictXml::maxBytes || ! StrictText::isValidUtf8 (text.data(), text.size()))
            return std::nullopt;

        SettingsCollector collector { text };

        if (! StrictXml::read (text, plainElements (StrictXml::maxDepth), collector))
            return std::nullopt;

        for (const auto& entry : collector.entries)
            if (entry.name == "filterState" && ! hasSizeWithinCap (entry.value))
                return std::nullopt;

        return std::move (collector.entries);
    }
}
