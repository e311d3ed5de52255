#include "HalcyneAudioProcessor.h"

#include "CheckedXmlReader.h"
#include "UserPresetFiles.h"

#include <optional>

namespace
{
    /** The longest preset name in UTF-8 bytes. A file name may hold 255 bytes;
        saving also writes a temporary sibling named <name>_temp<8 hex digits>.tmp,
        which must fit too (two bytes spare, so names fit as they always have). */
    constexpr int maxPresetNameBytes = 255 - 4 - 13 - 2;

    /** The start of the name, cut between characters so that it fits maxPresetNameBytes. */
    juce::String fitFileNameBytes (const juce::String& name)
    {
        if (name.getNumBytesAsUTF8() <= (size_t) maxPresetNameBytes)
            return name;

        auto end = name.getCharPointer();
        size_t numBytes = 0;

        for (auto next = end; ! next.isEmpty(); end = next)
        {
            numBytes += juce::CharPointer_UTF8::getBytesRequiredFor (next.getAndAdvance());

            if (numBytes > (size_t) maxPresetNameBytes)
                break;
        }

        return juce::String (name.getCharPointer(), end).trimEnd();
    }

    /** folder/fileName taken literally: File::getChildFile would read a name that
        starts with "~" as a path in the home folder. */
    juce::File childOf (const juce::File& folder, const juce::String& fileName)
    {
        return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    }

    /** A stored value as the parameter's normalised value: clamped into its
        range, or its default when the stored text was not one finite number. */
    float normalisedStoredValue (const juce::RangedAudioParameter& parameter, std::optional<double> storedValue)
    {
        if (! storedValue)
            return parameter.getDefaultValue();

        const auto& range = parameter.getNormalisableRange();
        return parameter.convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, *storedValue));
    }

    /** Builds the tree to restore from the values of a stored "PARAMS" tree: one
        "PARAM" child per parameter, each holding a legal value. A stored value is
        clamped into the parameter's range and snapped to its step. A parameter
        that the stored tree does not mention keeps its current value, as JUCE's
        replaceState keeps it (so an older preset without "studio" leaves the
        skin alone); one that is mentioned with a missing value takes its
        default, as JUCE gives it, and so does a value that is not a finite number.

        Handing the stored tree to replaceState as it is would let "nan" reach
        the audio thread, read "loud" as 0, keep duplicate children in the tree
        and take over the stored root's spelling as the tree's type. */
    juce::ValueTree makeRestorableTree (const ParameterTreeText::StoredValues& stored,
                                        const juce::Array<juce::AudioProcessorParameter*>& processorParameters,
                                        const juce::Identifier& treeType)
    {
        juce::ValueTree restorable { treeType };

        for (auto* parameter : processorParameters)
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr)
                continue;

            const auto found = stored.find (std::string_view (ranged->paramID.toRawUTF8()));
            const auto normalised = found != stored.end() ? normalisedStoredValue (*ranged, found->second)
                                                          : ranged->getValue();

            restorable.appendChild (juce::ValueTree { "PARAM",
                                                      { { "id", ranged->paramID },
                                                        { "value", ranged->convertFrom0to1 (normalised) } } },
                                    nullptr);
        }

        return restorable;
    }
}

void HalcyneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void HalcyneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;

    const auto stored = CheckedXmlReader::readStateBlock (data, (size_t) sizeInBytes, parameters.state.getType().toString());

    if (! stored)
        return;

    parameters.replaceState (makeRestorableTree (*stored, getParameters(), parameters.state.getType()));
}

juce::File HalcyneAudioProcessor::getPresetFolder() const
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                            .getChildFile ("Kestrune")
                            .getChildFile ("Halcyne")
                            .getChildFile ("Presets");

    // A folder that cannot be created shows up later as a failed save or an empty list.
    folder.createDirectory();
    return folder;
}

bool HalcyneAudioProcessor::saveUserPreset (const juce::String& name)
{
    // Trimmed again after legalising: removing characters can leave only blanks
    // (": :"), which would make a preset without a visible name.
    const auto typedName = UserPresetFiles::withoutInvisibleControls (name).trim();
    const auto legalName = fitFileNameBytes (juce::File::createLegalFileName (typedName).trim());

    // A name that the listing would take for a save's leftover would never show.
    if (legalName.isEmpty() || UserPresetFiles::isLeftoverTemporaryFileName (legalName + ".xml"))
        return false;

    const auto folder = getPresetFolder();
    const auto file = childOf (folder, legalName + ".xml");

    if (file.getParentDirectory() != folder)
        return false;

    const auto xml = parameters.copyState().createXml();

    if (xml == nullptr)
        return false;

    // Written in full beside the preset, then moved over it: a save cut short
    // leaves the old preset whole and a file that is never listed.
    juce::TemporaryFile temporary (file, UserPresetFiles::temporaryFileFor (file));
    juce::int64 bytesToWrite = 0;
    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        xml->writeTo (out, juce::XmlElement::TextFormat());
        out.flush();

        if (out.getStatus().failed())
            return false;

        bytesToWrite = out.getPosition();
    }

    // JUCE's stream takes a short write (a full disk) for a whole one: only a
    // complete file may replace the preset.
    if (temporary.getFile().getSize() != bytesToWrite)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

bool HalcyneAudioProcessor::loadUserPreset (const juce::File& file)
{
    const auto stored = CheckedXmlReader::readPresetFile (file, parameters.state.getType().toString());

    if (! stored)
        return false;

    parameters.replaceState (makeRestorableTree (*stored, getParameters(), parameters.state.getType()));
    showPreset (-1, file.getFileNameWithoutExtension());
    return true;
}

juce::Array<juce::File> HalcyneAudioProcessor::getUserPresetFiles() const
{
    return UserPresetFiles::list (getPresetFolder(), CheckedXmlReader::maxBytes);
}
