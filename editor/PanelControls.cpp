#include "HalcyneAudioProcessorEditor.h"

// Skeleton.
void HalcyneAudioProcessorEditor::drawExtraControls (juce::Graphics&) {}
void HalcyneAudioProcessorEditor::drawAnimToggle (juce::Graphics&) {}
void HalcyneAudioProcessorEditor::drawOptionsButton (juce::Graphics&) {}
juce::Rectangle<float> HalcyneAudioProcessorEditor::getOptionsBounds() const { return {}; }
