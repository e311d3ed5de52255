#pragma once

#include "SkinLayout.h"

#include <juce_graphics/juce_graphics.h>

/** The Lab skin's shading over the whole window: a vignette that darkens the corners
    and soft shadows under five knobs. It depends only on the layout and the size. */
void drawLabShade (juce::Graphics& g, const SkinLayout& layout, int width, int height);
