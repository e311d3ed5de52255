#pragma once

#include "ParameterTreeText.h"
#include "SettingsText.h"
#include "StrictXml.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

/** The one way in for stored XML: state blocks, preset files and the stand-alone's
    settings file. Files are read only when they are small regular files, without
    ever blocking on a FIFO or device; their text is read by StrictXml (expat),
    never by JUCE's XML reader, which trusts its input: invalid UTF-8 sends it into
    endless loops or past the end of its buffer, deep nesting overflows its
    recursion, a processing instruction followed by text makes it loop for good,
    and a DOCTYPE makes it open other files and expand entities into elements. */
namespace CheckedXmlReader
{
    /** Largest state block or file read. */
    inline constexpr size_t maxBytes = StrictXml::maxBytes;

    /** The parameter values of a state block (see ParameterTreeText::readStateBlock). */
    std::optional<ParameterTreeText::StoredValues> readStateBlock (const void* data, size_t numBytes, const juce::String& rootTag);

    /** The parameter values of a preset file (see ParameterTreeText::readPresetText). */
    std::optional<ParameterTreeText::StoredValues> readPresetFile (const juce::File& file, const juce::String& rootTag);

    /** The name/value pairs of a stand-alone settings file (see SettingsText::read). */
    std::optional<SettingsText::Entries> readSettingsFile (const juce::File& file);

    /** True for a regular file (after following links) of at most maxBytes: never
        a folder, FIFO, socket or device. */
    bool isReadableFile (const juce::File& file);

    /** Reads a regular file of at most maxBytes into memory without ever
        blocking on a FIFO or device. */
    std::optional<juce::MemoryBlock> readFile (const juce::File& file);
}
