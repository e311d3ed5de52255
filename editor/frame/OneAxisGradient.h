#pragma once

#include <juce_graphics/juce_graphics.h>

/** Fills area with gradient as g.setGradientFill (gradient) and g.fillRect (area) would,
    where gradient changes along one axis only (its two points share a y, or an x) and
    is not radial.

    In a context that maps editor pixels 1:1 to device pixels, one row (or column) of
    the whole pixels inside area is drawn by the gradient and copied across them, and
    the copy is laid as an image: the software renderer blends an image's pixels several
    times faster than it works out a gradient's. The partly covered pixels around them
    get the gradient itself. Leaves g's fill as the gradient and its opacity at 1. */
void fillWithOneAxisGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> area);
