#pragma once

#include <juce_graphics/juce_graphics.h>

/** The letter-spaced fonts of the panel controls' labels. */
namespace PanelFonts
{
    /** The default sans-serif face with the labels' extra kerning. */
    juce::Font makeLabelFont (float height, int styleFlags);

    /** The options button's font. Its text carries a gear and a small triangle, and JUCE on
        Linux does no per-glyph fallback, so this prefers a face known to hold both symbols
        (DejaVu Sans, installed with the app's dependencies) over the default face, which may
        lack them; without that face it is the label font. */
    juce::Font makeOptionsFont (float height);
}
