#include "PresetNameWatcher.h"

PresetNameWatcher::PresetNameWatcher (juce::AudioProcessor& processorToWatch, std::function<void()> onChange)
    : processor (processorToWatch), callback (std::move (onChange))
{
    processor.addListener (this);
}

PresetNameWatcher::~PresetNameWatcher()
{
    // Removing takes the processor's listener lock, so no announcement is still being
    // handled afterwards; the AsyncUpdater base then drops any update still pending.
    processor.removeListener (this);
    cancelPendingUpdate();
}

void PresetNameWatcher::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    if (details.programChanged)
        triggerAsyncUpdate();
}

void PresetNameWatcher::handleAsyncUpdate()
{
    if (callback != nullptr)
        callback();
}
