#pragma once

#include <juce_core/juce_core.h>

/** How user presets and files meet: what a typed name may keep, the temporary
    file a save writes first, and the list of presets in the preset folder. */
namespace UserPresetFiles
{
    /** The typed name without the characters that have no place in a preset's
        file name: control characters (C0, DEL and C1) and the invisible
        bidirectional formatting characters (embeddings, overrides, isolates and
        the marks), which can reorder what a menu shows or make two names look alike. */
    juce::String withoutInvisibleControls (const juce::String& typedName);

    /** True for a file name of the form JUCE's TemporaryFile gives the file that a
        preset save writes first, "<name>_temp<8 hex digits>.xml" (hex in lower
        case, no leading zero): what a save killed halfway leaves behind. A shorter
        hex part is not taken for one, so that a preset named "x_temp1" stays a preset. */
    bool isLeftoverTemporaryFileName (const juce::String& fileName);

    /** A file beside target, not yet existing, for a save to write before moving it
        over target. Its name ends in ".tmp", so a listing never takes it for a preset. */
    juce::File temporaryFileFor (const juce::File& target);

    /** The presets in folder: its "*.xml" regular files (links followed) of at most
        maxBytes, leftover temporary files excepted, sorted by name without regard to
        case with the exact name breaking ties. Reads the folder once and asks each
        candidate's status once, so that a folder of 100,000 presets lists quickly. */
    juce::Array<juce::File> list (const juce::File& folder, juce::uint64 maxBytes);
}
