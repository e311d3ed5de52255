#include "HalcyneAudioProcessorEditor.h"

// Skeleton: fills and draws the active background so the app is usable.
void HalcyneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF060606));
    const auto& background = getActiveBackground();
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}
