#include "HalcyneAudioProcessorEditor.h"

// Skeleton.
void HalcyneAudioProcessorEditor::checkForUpdates (bool) {}
