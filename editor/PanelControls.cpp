#include "HalcyneAudioProcessorEditor.h"

#include "EditorGeometry.h"

// Skeleton: the controls land with their own change; the bounds are final.
void HalcyneAudioProcessorEditor::drawExtraControls (juce::Graphics&) {}
void HalcyneAudioProcessorEditor::drawAnimToggle (juce::Graphics&) {}
void HalcyneAudioProcessorEditor::drawOptionsButton (juce::Graphics&) {}

juce::Rectangle<float> HalcyneAudioProcessorEditor::getOptionsBounds() const
{
    return EditorGeometry::toEditorOr (getActiveLayout().findCompBounds ("options"), { 26.0f, 20.0f, 132.0f, 34.0f }, getWidth(), getHeight());
}
