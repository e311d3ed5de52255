#include "HalcyneAudioProcessorEditor.h"

// Skeleton.
void HalcyneAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xFF060606)); }
