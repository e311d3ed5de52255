#include "HalcyneAudioProcessor.h"

namespace
{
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
    layout.add (makeFloat ("morbel", "Morbel", 1.0f, 8.0f, 0.01f, 3.0f),
                makeFloat ("detune", "Detune", 0.0f, 1.0f, 0.001f, 0.3f),
                makeFloat ("span", "Span", 0.0f, 1.0f, 0.001f, 0.6f),
                makeFloat ("valve", "Valve", 0.0f, 1.0f, 0.001f, 0.0f),
                makeFloat ("width", "Width", 0.0f, 1.0f, 0.001f, 0.6f),
                makeFloat ("mix", "Mix", 0.0f, 1.0f, 0.001f, 0.85f),
                makeFloat ("drive", "Drive", 0.0f, 1.0f, 0.001f, 0.0f),
                makeFloat ("drift", "Drift", 0.0f, 1.0f, 0.001f, 0.0f),
                makeBool ("freeze", "Freeze", false),
                makeBool ("animate", "Animation", true),
                makeBool ("bypass", "Bypass", false),
                makeBool ("studio", "Studio Mode", false));
    return layout;
}
