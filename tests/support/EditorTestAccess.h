#pragma once

#include "HalcyneAudioProcessorEditor.h"

/** Reaches the editor's private members from tests and benchmarks. */
struct EditorTestAccess
{
    static float& animTime (HalcyneAudioProcessorEditor& editor) { return editor.animTime; }
    static void setLiteralPainting (HalcyneAudioProcessorEditor& editor, bool literal) { editor.paintCaches.enabled = ! literal; }
    static TourOverlay& tourOverlay (HalcyneAudioProcessorEditor& editor) { return editor.tourOverlay; }
};
