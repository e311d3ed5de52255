#include "SettingsFileCheck.h"

#include "CheckedXmlReader.h"

#include <filesystem>

namespace
{
    std::filesystem::path toPath (const juce::File& file)
    {
        return std::filesystem::u8path (file.getFullPathName().toStdString());
    }

    /** A rename and nothing else: JUCE's moveFileTo falls back to copying, and
        copying a FIFO would wait for a writer for good. An older damaged copy is
        removed first (a folder only when empty), as Windows renames over nothing. */
    bool moveAside (const juce::File& settingsFile, const juce::File& damaged)
    {
        std::error_code error;
        std::filesystem::remove (toPath (damaged), error);

        if (error)
            return false;

        std::filesystem::rename (toPath (settingsFile), toPath (damaged), error);
        return ! error;
    }
}

namespace SettingsFileCheck
{
    juce::File damagedCopyOf (const juce::File& settingsFile)
    {
        return settingsFile.getSiblingFile (settingsFile.getFileName() + ".damaged");
    }

    Outcome check (const juce::File& settingsFile)
    {
        if (! settingsFile.exists() || CheckedXmlReader::readSettingsFile (settingsFile))
            return Outcome::readable;

        return moveAside (settingsFile, damagedCopyOf (settingsFile)) ? Outcome::movedAside
                                                                      : Outcome::leftInPlace;
    }
}
