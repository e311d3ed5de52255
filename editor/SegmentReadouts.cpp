/*
 * Readout and preset-bar drawing, plus the bounds of the preset bar and its arrow. Each bounds
 * getter passes EditorGeometry::toEditorOr the layout's rectangle for the part, a fixed design
 * rectangle, and the editor's size.
 */
#include "HalcyneAudioProcessorEditor.h"

#include "EditorGeometry.h"

// Skeleton: the readouts land with their own change; the bounds are final.
void HalcyneAudioProcessorEditor::drawLcd (juce::Graphics&, const char*, const juce::String&) {}
juce::String HalcyneAudioProcessorEditor::formatParameterText (const char*) const { return {}; }
void HalcyneAudioProcessorEditor::drawPresetBar (juce::Graphics&) {}

juce::Rectangle<float> HalcyneAudioProcessorEditor::getPresetBarBounds() const
{
    return EditorGeometry::toEditorOr (getActiveLayout().findCompBounds ("preset"), { 561.0f, 498.0f, 326.0f, 34.0f }, getWidth(), getHeight());
}

juce::Rectangle<float> HalcyneAudioProcessorEditor::getPresetArrowBounds() const
{
    return EditorGeometry::toEditorOr (getActiveLayout().findCompBounds ("preset_arrow"), { 765.0f, 518.0f, 26.0f, 22.0f }, getWidth(), getHeight());
}
