#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/** Reads the settings file that JUCE's stand-alone wrapper keeps (a PropertiesFile
    stored as XML), before the wrapper reads it with JUCE's own XML reader. */
namespace SettingsText
{
    struct Entry
    {
        std::string name;
        std::string value;
    };

    using Entries = std::vector<Entry>;

    /** The name/value pairs of the settings text, in file order: a root
        "PROPERTIES" whose "VALUE" children (tags compared without regard to case,
        as JUCE compares them) hold a "name" and either a "val" attribute or a
        child element, whose XML text is then the value.

        Everything that the wrapper later reads as XML has to be safe for JUCE's
        reader, so the file, and every value that JUCE would parse as XML (one that
        starts with '<' after blanks: JUCE tries each value when it saves), must
        hold nothing but elements and attributes with ASCII names (StrictXml's
        plain elements), nested at most StrictXml::maxDepth deep; a value two
        levels less, since JUCE stores it two levels down. "filterState" must be
        what MemoryBlock::toBase64Encoding writes, a size then a dot, with a size
        within StrictXml::maxBytes: JUCE allocates that size before decoding.

        Gives nothing when any of that fails, or the text is empty, larger than
        StrictXml::maxBytes or not valid UTF-8. */
    std::optional<Entries> read (std::string_view text);
}
