#include "ParameterWatcher.h"

ParameterWatcher::ParameterWatcher (juce::AudioProcessorValueTreeState& treeToWatch,
                                    juce::StringArray parameterIds,
                                    std::function<void()> onChange)
    : tree (treeToWatch), ids (std::move (parameterIds)), callback (std::move (onChange))
{
    for (const auto& id : ids)
        tree.addParameterListener (id, this);
}

ParameterWatcher::~ParameterWatcher()
{
    // Removing takes the parameter's listener lock, so no callback is still running
    // afterwards; the AsyncUpdater base then drops any update still pending.
    for (const auto& id : ids)
        tree.removeParameterListener (id, this);

    cancelPendingUpdate();
}

void ParameterWatcher::parameterChanged (const juce::String&, float)
{
    triggerAsyncUpdate();
}

void ParameterWatcher::handleAsyncUpdate()
{
    if (callback != nullptr)
        callback();
}
