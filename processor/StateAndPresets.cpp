#include "HalcyneAudioProcessor.h"

#include <cmath>
#include <optional>

namespace
{
    /** A stored value as a finite number: text that is one complete decimal
        number. Anything else (missing, empty, "abc", "1x", "nan", "inf") gives
        nothing. */
    std::optional<double> readFiniteNumber (const juce::String& storedText)
    {
        const auto text = storedText.trim();

        if (! text.containsAnyOf ("0123456789"))
            return {};

        auto cursor = text.getCharPointer();
        const auto number = juce::CharacterFunctions::readDoubleValue (cursor);

        if (! cursor.isEmpty() || ! std::isfinite (number))
            return {};

        return number;
    }

    /** The last child element naming the parameter, as JUCE's own restore would pick it. */
    const juce::XmlElement* findParameterElement (const juce::XmlElement& xml, const juce::String& parameterId)
    {
        const juce::XmlElement* found = nullptr;

        for (const auto* child : xml.getChildIterator())
            if (child->getStringAttribute ("id") == parameterId)
                found = child;

        return found;
    }

    /** Builds the tree to restore from a stored "PARAMS" element: one "PARAM"
        child per parameter, each holding a legal value. A stored value is
        clamped into the parameter's range and snapped to its step; a parameter
        whose value is missing or is not a finite number takes its default, as
        JUCE already does for a missing value, so one file always gives one sound.

        Handing the stored tree to replaceState as it is would let "nan" reach
        the audio thread, read "loud" as 0, keep duplicate children in the tree
        and take over the stored root's spelling as the tree's type. */
    juce::ValueTree makeRestorableTree (const juce::XmlElement& xml,
                                        const juce::Array<juce::AudioProcessorParameter*>& processorParameters,
                                        const juce::Identifier& treeType)
    {
        juce::ValueTree restorable { treeType };

        for (auto* parameter : processorParameters)
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr)
                continue;

            const auto* element = findParameterElement (xml, ranged->paramID);
            const auto storedValue = element != nullptr ? readFiniteNumber (element->getStringAttribute ("value"))
                                                        : std::nullopt;
            const auto& range = ranged->getNormalisableRange();
            const auto normalised = storedValue ? ranged->convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, *storedValue))
                                                : ranged->getDefaultValue();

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
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    parameters.replaceState (makeRestorableTree (*xml, getParameters(), parameters.state.getType()));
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
    const auto legalName = juce::File::createLegalFileName (name.trim()).trim();

    if (legalName.isEmpty())
        return false;

    const auto file = getPresetFolder().getChildFile (legalName + ".xml");
    const auto xml = parameters.copyState().createXml();

    if (xml == nullptr)
        return false;

    return xml->writeTo (file, juce::XmlElement::TextFormat());
}

bool HalcyneAudioProcessor::loadUserPreset (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    const auto xml = juce::parseXML (file);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return false;

    parameters.replaceState (makeRestorableTree (*xml, getParameters(), parameters.state.getType()));
    currentProgram = -1;
    currentPresetName = file.getFileNameWithoutExtension();
    return true;
}

juce::Array<juce::File> HalcyneAudioProcessor::getUserPresetFiles() const
{
    auto files = getPresetFolder().findChildFiles (juce::File::findFiles, false, "*.xml");
    files.sort();
    return files;
}
