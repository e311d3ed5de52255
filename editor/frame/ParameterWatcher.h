#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** Calls onChange on the message thread after any of the watched parameters has
    changed, whichever thread changed it. Changes that arrive before the call runs
    are folded into one call; nothing is called after destruction. */
class ParameterWatcher : private juce::AudioProcessorValueTreeState::Listener,
                         private juce::AsyncUpdater
{
public:
    ParameterWatcher (juce::AudioProcessorValueTreeState& tree,
                      juce::StringArray parameterIds,
                      std::function<void()> onChange);
    ~ParameterWatcher() override;

private:
    // May run on any thread (audio, host, state restore): only posts the update.
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& tree;
    const juce::StringArray ids;
    const std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterWatcher)
};
