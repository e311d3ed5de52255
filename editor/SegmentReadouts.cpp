#include "HalcyneAudioProcessorEditor.h"

// Skeleton.
void HalcyneAudioProcessorEditor::drawLcd (juce::Graphics&, const char*, const juce::String&) {}
juce::String HalcyneAudioProcessorEditor::formatParameterText (const char*) const { return {}; }
void HalcyneAudioProcessorEditor::drawPresetBar (juce::Graphics&) {}
juce::Rectangle<float> HalcyneAudioProcessorEditor::getPresetBarBounds() const { return {}; }
juce::Rectangle<float> HalcyneAudioProcessorEditor::getPresetArrowBounds() const { return {}; }
