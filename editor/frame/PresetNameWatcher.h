#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** Calls onChange on the message thread after the processor announced a new
    program or preset name (updateHostDisplay with programChanged), whichever thread
    it came from: a program or user preset whose values equal the current ones
    changes no parameter, only the name. Announcements that arrive before the call
    runs are folded into one call; nothing is called after destruction. */
class PresetNameWatcher : private juce::AudioProcessorListener,
                          private juce::AsyncUpdater
{
public:
    PresetNameWatcher (juce::AudioProcessor& processor, std::function<void()> onChange);
    ~PresetNameWatcher() override;

private:
    // May run on any thread: only posts the update.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void handleAsyncUpdate() override;

    juce::AudioProcessor& processor;
    const std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameWatcher)
};
