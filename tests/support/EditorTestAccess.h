#pragma once

#include "HalcyneAudioProcessorEditor.h"

/** Reaches the editor's private members from tests: the editor declares it a friend. */
struct EditorTestAccess
{
    static TourOverlay& tourOverlay (HalcyneAudioProcessorEditor& editor) { return editor.tourOverlay; }
    static ValveSlider& morbelKnob (HalcyneAudioProcessorEditor& editor) { return editor.morbelKnob; }
    static SkinLayout& labLayout (HalcyneAudioProcessorEditor& editor) { return editor.labLayout; }
    static SkinLayout& studioLayout (HalcyneAudioProcessorEditor& editor) { return editor.studioLayout; }
    static bool& updateAvailable (HalcyneAudioProcessorEditor& editor) { return editor.updateAvailable; }
    static juce::Image& freezePushedImage (HalcyneAudioProcessorEditor& editor) { return editor.freezePushedImage; }
};
