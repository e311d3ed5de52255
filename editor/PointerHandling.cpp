/*
 * Mouse and menu handling: presses, the preset and options menus, saving a preset, and acting on
 * menu choices.
 */
#include "HalcyneAudioProcessorEditor.h"

// Skeleton.
void HalcyneAudioProcessorEditor::mouseDown (const juce::MouseEvent&) {}
void HalcyneAudioProcessorEditor::openPresetMenu() {}
void HalcyneAudioProcessorEditor::openOptionsMenu() {}
void HalcyneAudioProcessorEditor::saveCurrentPresetDialog() {}
void HalcyneAudioProcessorEditor::handlePresetMenuResult (int, const juce::Array<juce::File>&) {}
void HalcyneAudioProcessorEditor::handleOptionsMenuResult (int) {}
