/*
 * Builds the editor window. The constructor keeps a reference to the processor, adds the tour
 * overlay and sets the window size. The accessors report the Lab layout and the Lab background as
 * the active ones.
 */
#include "HalcyneAudioProcessorEditor.h"

// Skeleton: the editor frame lands with its own change.

juce::Image cropToOpaqueSquare (juce::Image image) { return image; }

HalcyneAudioProcessorEditor::HalcyneAudioProcessorEditor (HalcyneAudioProcessor& p)
    : AudioProcessorEditor (p), processorRef (p)
{
    // addChildComponent attaches the overlay without making it visible, so it stays hidden until
    // it is shown.
    addChildComponent (tourOverlay);
    // Setting the size last means the overlay is already a child when the layout first runs.
    setSize (1086, 814);
}

HalcyneAudioProcessorEditor::~HalcyneAudioProcessorEditor() = default;

void HalcyneAudioProcessorEditor::resized() {}
void HalcyneAudioProcessorEditor::timerCallback() {}
bool HalcyneAudioProcessorEditor::isStudioMode() const { return false; }
bool HalcyneAudioProcessorEditor::isAnimationOn() const { return true; }
float HalcyneAudioProcessorEditor::getParameterValue (const char*) const { return 0.0f; }
const SkinLayout& HalcyneAudioProcessorEditor::getActiveLayout() const { return labLayout; }
const juce::Image& HalcyneAudioProcessorEditor::getActiveBackground() const { return labBackground; }
void HalcyneAudioProcessorEditor::updateAnimationTimer() {}
void HalcyneAudioProcessorEditor::applyMode() {}
void HalcyneAudioProcessorEditor::placeKnob (ValveSlider&, const char*, const SkinLayout&) {}
