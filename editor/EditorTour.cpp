/*
 * Tour hooks: showing the tour and finding a step's target bounds.
 */
#include "HalcyneAudioProcessorEditor.h"

// Skeleton.
void HalcyneAudioProcessorEditor::showTour (bool) {}
juce::Rectangle<int> HalcyneAudioProcessorEditor::getTourTargetBounds (const juce::String&) const { return {}; }
