#pragma once

#include "SkinLayout.h"

#include <juce_graphics/juce_graphics.h>

// Stateless painters of the Lab skin's glassware. Each one draws only from its
// arguments (particles come from a fixed seed, the clock only moves them) and
// leaves the graphics context's clip and fill as it found them.

/** How strongly the main knob drives the Lab decoration: 0 at one layer, 1 from four layers up. */
float mainKnobIntensity (float morbelValue) noexcept;

/** The random generator of a seeded particle system: seed × 0x9E3779B1 in unsigned
    32-bit arithmetic, zero-extended to the generator's 64-bit seed. */
juce::Random makeScrambledRandom (int seed) noexcept;

/** A tube of liquid filled to level (shown at least 4 % full) with a travelling wave
    on its surface and nine rising bubbles. */
void drawFluidTube (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float level, float time, int seed);

/** Whole pixels that drawFluidTube covers with its opaque liquid at any time, whatever
    lies under them (empty for a colour that is not opaque). */
juce::Rectangle<int> getFluidTubeOpaqueArea (juce::Rectangle<float> area, juce::Colour colour, float level);

/** The reactor chamber: a flat liquid from 30 % (level 0) to 85 % (level 1) full, with
    10 to 36 wobbling bubbles. */
void drawChamber (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float level, float time);

/** Glass highlights over a tube or the chamber: dark edges, a swaying sheen and three
    fixed streaks. Areas of 1 pixel or less in either direction are left alone. */
void drawGlassShine (juce::Graphics& g, juce::Rectangle<float> area, float time, float strength);

/** The part of drawGlassShine that stands still: the dark edges. Together with
    drawGlassShineLights, drawn after it, it gives drawGlassShine's picture. */
void drawGlassShineEdges (juce::Graphics& g, juce::Rectangle<float> area, float strength);

/** The part of drawGlassShine drawn over its edges: the swaying sheen and the streaks. */
void drawGlassShineLights (juce::Graphics& g, juce::Rectangle<float> area, float time, float strength);

/** Where the stream of falling drops starts (editor pixels): just below the main knob. */
juce::Point<float> getLabDropsOrigin (const SkinLayout& layout, int width, int height);

/** The stream of green drops falling from origin (window pixels) below the main knob:
    4 faint drops at intensity 0, up to 12 at intensity 1. sx scales spread and fall. */
void drawFallingDrops (juce::Graphics& g, juce::Point<float> origin, float sx, float intensity, float time);

/** Everything drawFallingDrops can touch for the same origin and sx, whatever the
    intensity and the time. */
juce::Rectangle<float> getFallingDropsBounds (juce::Point<float> origin, float sx) noexcept;

/** Adds what drawFallingDrops covers at this time (the same origin, sx and intensity). */
void addFallingDropsArea (juce::RectangleList<int>& list, juce::Point<float> origin, float sx, float intensity, float time);

/** Three drips falling below a knob (in design units, scaled by sx and sy to window
    pixels), from a generator of the given seed; nothing when the knob is missing,
    the level is below 0.02 or the knob's drips would be smaller than a pixel. */
void drawKnobDrips (juce::Graphics& g, KnobGeometry knob, float sx, float sy, juce::Colour colour, int seed, float level, float time);

/** Everything drawKnobDrips can touch for the same knob and scale, whatever the
    level and the time; empty for a missing knob. */
juce::Rectangle<float> getKnobDripsBounds (KnobGeometry knob, float sx, float sy) noexcept;

/** Adds what drawKnobDrips covers at this time (the same knob, scale, seed and level). */
void addKnobDripsArea (juce::RectangleList<int>& list, KnobGeometry knob, float sx, float sy, int seed, float level, float time);
