#pragma once

#include "HalcyneAudioProcessorEditor.h"

/** Reaches the editor's private members from tests (the editor befriends this struct). */
struct EditorTestAccess
{
    static TourOverlay& tourOverlay (HalcyneAudioProcessorEditor& editor) { return editor.tourOverlay; }
    static ValveSlider& morbelKnob (HalcyneAudioProcessorEditor& editor) { return editor.morbelKnob; }
};
