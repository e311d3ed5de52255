#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

/** Reads the parameter tree that state blocks and preset files hold: a root
    element named like the tree (compared without regard to case) whose child
    elements name a parameter by "id" and carry its "value". */
namespace ParameterTreeText
{
    /** Each parameter id that a child element names, with its value as one finite
        number, or nothing where the value is missing or not such a number. When
        an id comes twice, the last child wins. */
    using StoredValues = std::map<std::string, std::optional<double>, std::less<>>;

    /** Reads XML text of at most StrictXml::maxBytes. Text from a zero byte on is
        ignored (JUCE's strings end there), and so is anything after the root
        element's end. Gives nothing when the text is not valid UTF-8, not
        well-formed, has a DOCTYPE, nests deeper than StrictXml::maxDepth, or its
        root element is not named rootTag. */
    std::optional<StoredValues> read (std::string_view text, std::string_view rootTag);

    /** Unpacks a state block as AudioProcessor::copyXmlToBinary packs it (magic
        number, text length, text) and reads its text. A block larger than
        StrictXml::maxBytes, or of another format, gives nothing. */
    std::optional<StoredValues> readStateBlock (const void* data, size_t numBytes, std::string_view rootTag);

    /** Reads the content of a preset file: a UTF-8 byte order mark at its start is skipped. */
    std::optional<StoredValues> readPresetText (std::string_view content, std::string_view rootTag);
}
