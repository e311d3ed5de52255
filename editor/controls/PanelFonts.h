#pragma once

#include <juce_graphics/juce_graphics.h>

/** The letter-spaced fonts of the panel controls' labels. */
namespace PanelFonts
{
    /** The default sans-serif face with the labels' extra kerning. */
    juce::Font makeLabelFont (float height, int styleFlags);

    /** The options button's font. Its text carries a gear and a small triangle, and JUCE
        does no per-glyph fallback here, so this prefers a face known to hold both symbols
        (Segoe UI Symbol on Windows, DejaVu Sans, installed with the app's dependencies, on
        Linux) over the default face, which may lack them; without such a face it is the
        label font. */
    juce::Font makeOptionsFont (float height);
}
