#include "HalcyneAudioProcessorEditor.h"

// Skeleton.
void HalcyneAudioProcessorEditor::paintStudioOverlay (juce::Graphics&) {}
