/*
 * Builds the parameter layout: eight float parameters and four on/off switches, each registered
 * under an id from ParameterIds with version hint 1.
 */
#include "HalcyneAudioProcessor.h"

namespace
{
    // The range is linear from minimum to maximum and snaps to step. defaultValue is given in the
    // parameter's own units, not normalised, so Morbel's 3.0 sits at (3 - 1) / (8 - 1) ≈ 0.286 of
    // its range.
    std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, float minimum, float maximum, float step, float defaultValue)
    {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 },
                                                            name,
                                                            juce::NormalisableRange<float> { minimum, maximum, step },
                                                            defaultValue);
    }

    std::unique_ptr<juce::AudioParameterBool> makeBool (const char* id, const char* name, bool defaultValue)
    {
        return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout HalcyneAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Morbel alone runs from 1 to 8 in steps of 0.01; every other float runs from 0 to 1 in steps
    // of 0.001. Saved state and presets find parameters by these ids, so an id must not change.
    layout.add (makeFloat (ParameterIds::morbel, "Morbel", 1.0f, 8.0f, 0.01f, 3.0f),
                makeFloat (ParameterIds::detune, "Detune", 0.0f, 1.0f, 0.001f, 0.3f),
                makeFloat (ParameterIds::span, "Span", 0.0f, 1.0f, 0.001f, 0.6f),
                makeFloat (ParameterIds::valve, "Valve", 0.0f, 1.0f, 0.001f, 0.0f),
                makeFloat (ParameterIds::width, "Width", 0.0f, 1.0f, 0.001f, 0.6f),
                makeFloat (ParameterIds::mix, "Mix", 0.0f, 1.0f, 0.001f, 0.85f),
                makeFloat (ParameterIds::drive, "Drive", 0.0f, 1.0f, 0.001f, 0.0f),
                makeFloat (ParameterIds::drift, "Drift", 0.0f, 1.0f, 0.001f, 0.0f),
                makeBool (ParameterIds::freeze, "Freeze", false),
                makeBool (ParameterIds::animate, "Animation", true),
                makeBool (ParameterIds::bypass, "Bypass", false),
                makeBool (ParameterIds::studio, "Studio Mode", false));
    return layout;
}
