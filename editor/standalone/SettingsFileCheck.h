#pragma once

#include <juce_core/juce_core.h>

/** The stand-alone's settings file, checked at start before JUCE's wrapper reads
    it with JUCE's own XML reader, which a damaged or crafted file can hang or crash
    at every launch. */
namespace SettingsFileCheck
{
    enum class Outcome
    {
        readable,    ///< absent, or read well: the wrapper may read it as it is
        movedAside,  ///< failed and moved to damagedCopyOf (file): the wrapper starts on defaults
        leftInPlace  ///< failed and could not be moved: the wrapper must not read or write it
    };

    /** Where a file that fails is kept: beside it, its name plus ".damaged". */
    juce::File damagedCopyOf (const juce::File& settingsFile);

    /** Reads the file with CheckedXmlReader::readSettingsFile; one that fails is
        moved aside, replacing an older damaged copy, and never deleted. A file
        that reads well is not touched. Nothing at the path counts as readable,
        as it does for the wrapper (which then starts on defaults anyway). */
    Outcome check (const juce::File& settingsFile);
}
