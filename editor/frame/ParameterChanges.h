#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** How the editor's own actions change a parameter: one setValueNotifyingHost with
    a normalised value and no change gesture; an id missing from the tree is skipped. */
namespace ParameterChanges
{
    inline void setNormalised (juce::AudioProcessorValueTreeState& tree, const char* id, float normalised)
    {
        if (auto* parameter = tree.getParameter (id))
            parameter->setValueNotifyingHost (normalised);
    }

    inline void setOn (juce::AudioProcessorValueTreeState& tree, const char* id, bool on)
    {
        setNormalised (tree, id, on ? 1.0f : 0.0f);
    }

    /** Sets the parameter to value in its own range. */
    inline void setValue (juce::AudioProcessorValueTreeState& tree, const char* id, float value)
    {
        if (auto* parameter = tree.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}
