/*
 * Turns stored XML into a map from parameter id to value. readStateBlock unwraps JUCE's binary
 * header and readPresetText drops a UTF-8 byte order mark. Both pass the text to read, which cuts
 * it at the first NUL, checks its UTF-8 and runs StrictXml with ParameterCollector. The collector
 * takes only a root whose name matches rootTag, ignoring case, and records the id and value
 * attributes of its direct children.
 */
#include "ParameterTreeText.h"

#include "StrictText.h"
#include "StrictXml.h"

#include <cstdint>
#include <cstring>

namespace
{
    /** AudioProcessor::copyXmlToBinary's magic number and header size. */
    constexpr std::uint32_t binaryXmlMagic = 0x21324356;
    constexpr size_t binaryXmlHeaderBytes = 8;

    std::uint32_t littleEndianWordAt (const unsigned char* bytes) noexcept
    {
        // Assembles the word least significant byte first, whatever the host's byte order.
        return (std::uint32_t) bytes[0] | ((std::uint32_t) bytes[1] << 8) | ((std::uint32_t) bytes[2] << 16) | ((std::uint32_t) bytes[3] << 24);
    }

    class ParameterCollector : public StrictXml::ElementVisitor
    {
    public:
        explicit ParameterCollector (std::string_view rootTagToExpect) : rootTag (rootTagToExpect) {}

        bool startElement (const StrictXml::StartTag& tag) override
        {
            // Returns false when the root's name differs from rootTag.
            if (tag.depth == 1)
                return StrictXml::equalsIgnoringCase (tag.name, rootTag);

            // Elements below the root's children are allowed but not collected.
            if (tag.depth != 2)
                return true;

            if (const auto id = tag.attributes.find ("id"))
            {
                const auto value = tag.attributes.find ("value");
                const auto number = value ? StrictText::readFiniteNumber (*value) : std::nullopt;
                // A missing or non-finite value is stored as an empty optional; a repeated id is
                // overwritten, so its last value wins.
                const auto [entry, inserted] = values.try_emplace (std::string (*id), number);

                if (! inserted)
                    entry->second = number;
            }

            return true;
        }

        ParameterTreeText::StoredValues values;

    private:
        std::string_view rootTag;
    };
}

namespace ParameterTreeText
{
    std::optional<StoredValues> read (std::string_view text, std::string_view rootTag)
    {
        if (text.data() == nullptr || text.size() > StrictXml::maxBytes)
            return std::nullopt;

        // Without a NUL, find returns npos and substr keeps the whole text.
        text = text.substr (0, text.find ('\0'));

        if (text.empty() || ! StrictText::isValidUtf8 (text.data(), text.size()))
            return std::nullopt;

        StrictXml::Rules rules;
        rules.endsAtRootElement = true;
        ParameterCollector collector { rootTag };

        if (! StrictXml::read (text, rules, collector))
            return std::nullopt;

        return std::move (collector.values);
    }

    std::optional<StoredValues> readStateBlock (const void* data, size_t numBytes, std::string_view rootTag)
    {
        // The block must hold more than the eight header bytes, so at least one byte of text.
        if (data == nullptr || numBytes <= binaryXmlHeaderBytes || numBytes > StrictXml::maxBytes)
            return std::nullopt;

        const auto* bytes = static_cast<const unsigned char*> (data);

        if (littleEndianWordAt (bytes) != binaryXmlMagic)
            return std::nullopt;

        // The stored length is a signed int in JUCE's layout.
        const auto textLength = (std::int32_t) littleEndianWordAt (bytes + 4);

        // A stored length such as 0xFFFFFFFF reads as -1 and is rejected.
        if (textLength <= 0)
            return std::nullopt;

        const auto available = numBytes - binaryXmlHeaderBytes;
        // Takes the smaller of the stored length and the bytes present: a 108-byte block claiming
        // 500 bytes yields 100.
        const auto length = (size_t) textLength < available ? (size_t) textLength : available;
        return read ({ reinterpret_cast<const char*> (bytes + binaryXmlHeaderBytes), length }, rootTag);
    }

    std::optional<StoredValues> readPresetText (std::string_view content, std::string_view rootTag)
    {
        constexpr std::string_view byteOrderMark { "\xef\xbb\xbf" };

        // A byte order mark is removed only at the very start.
        if (content.substr (0, byteOrderMark.size()) == byteOrderMark)
            content.remove_prefix (byteOrderMark.size());

        return read (content, rootTag);
    }
}
