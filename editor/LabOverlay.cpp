#include "HalcyneAudioProcessorEditor.h"

// Skeleton.
void HalcyneAudioProcessorEditor::paintOverChildren (juce::Graphics&) {}
