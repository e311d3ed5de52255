#include "UserPresetFiles.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{
    const juce::String presetExtension { ".xml" };

    bool isControlCharacter (juce::juce_wchar c) noexcept
    {
        return c < 0x20 || (c >= 0x7f && c <= 0x9f);
    }

    /** Embeddings and overrides (U+202A-202E), isolates (U+2066-2069) and the
        left-to-right, right-to-left and Arabic letter marks. */
    bool isBidiFormattingCharacter (juce::juce_wchar c) noexcept
    {
        return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069)
               || c == 0x200e || c == 0x200f || c == 0x061c;
    }

    bool isLowerHexDigit (juce::juce_wchar c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    }

    bool hasPresetExtension (const juce::String& fileName)
    {
        // The same match as JUCE's "*.xml" wildcard: without regard to case where
        // file names ignore it.
        return juce::File::areFileNamesCaseSensitive() ? fileName.endsWith (presetExtension)
                                                       : fileName.endsWithIgnoreCase (presetExtension);
    }

    /** folder/fileName taken literally: File::getChildFile would read a name that
        starts with "~" as a path in the home folder. */
    juce::File childOf (const juce::File& folder, const juce::String& fileName)
    {
        return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    }

    std::filesystem::path toPath (const juce::File& file)
    {
        return std::filesystem::u8path (file.getFullPathName().toStdString());
    }
}

namespace UserPresetFiles
{
    juce::String withoutInvisibleControls (const juce::String& typedName)
    {
        juce::String kept;
        kept.preallocateBytes (typedName.getNumBytesAsUTF8());

        for (auto p = typedName.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (! isControlCharacter (c) && ! isBidiFormattingCharacter (c))
                kept += c;
        }

        return kept;
    }

    bool isLeftoverTemporaryFileName (const juce::String& fileName)
    {
        constexpr int hexDigits = 8;
        const juce::String marker { "_temp" };

        if (! fileName.endsWith (presetExtension))
            return false;

        const auto stem = fileName.dropLastCharacters (presetExtension.length());
        const auto hexStart = stem.length() - hexDigits;
        const auto markerStart = hexStart - marker.length();

        // JUCE writes a random 32-bit number without leading zeros; 8 digits is
        // what all but one in sixteen of them take.
        if (markerStart < 1 || stem.substring (markerStart, hexStart) != marker || stem[hexStart] == '0')
            return false;

        for (int i = hexStart; i < stem.length(); ++i)
            if (! isLowerHexDigit (stem[i]))
                return false;

        return true;
    }

    juce::File temporaryFileFor (const juce::File& target)
    {
        const auto folder = target.getParentDirectory();
        const auto stem = target.getFileNameWithoutExtension();
        juce::Random random;

        for (;;)
        {
            const auto candidate = childOf (folder, stem + "_temp" + juce::String::toHexString (random.nextInt()) + ".tmp");

            if (! candidate.exists())
                return candidate;
        }
    }

    juce::Array<juce::File> list (const juce::File& folder, juce::uint64 maxBytes)
    {
        struct Listed
        {
            juce::String sortKey, fileName;
        };

        std::vector<Listed> listed;
        std::error_code error;

        for (std::filesystem::directory_iterator entry (toPath (folder), error), end; ! error && entry != end; entry.increment (error))
        {
            const auto fileName = juce::String::fromUTF8 (entry->path().filename().u8string().c_str());

            if (! hasPresetExtension (fileName) || isLeftoverTemporaryFileName (fileName))
                continue;

            // A link to a preset elsewhere counts; a folder, FIFO, socket or device never does.
            std::error_code statusError;
            if (! entry->is_regular_file (statusError) || statusError)
                continue;

            const auto size = entry->file_size (statusError);
            if (statusError || size > maxBytes)
                continue;

            listed.push_back ({ fileName.toUpperCase(), fileName });
        }

        // Upper-casing once per name orders exactly as compareIgnoreCase would, at a
        // fraction of its cost per comparison.
        std::sort (listed.begin(), listed.end(), [] (const Listed& a, const Listed& b)
        {
            const auto ignoringCase = a.sortKey.compare (b.sortKey);
            return ignoringCase != 0 ? ignoringCase < 0 : a.fileName.compare (b.fileName) < 0;
        });

        juce::Array<juce::File> files;
        files.ensureStorageAllocated ((int) listed.size());

        for (const auto& preset : listed)
            files.add (childOf (folder, preset.fileName));

        return files;
    }
}
