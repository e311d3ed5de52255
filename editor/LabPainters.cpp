/*
 * Paints the Lab skin's animated glassware: the coloured fluid tubes, the bubbling chamber, the
 * glass shine and the drops falling from the main knob. Each painter takes a time value and
 * rebuilds its frame from that value alone. Particle positions come from a fixed-seed random
 * sequence plus a time-driven phase, so the same time always gives the same picture. Every painter
 * that clips wraps its clipping in a ScopedSaveState, so the caller's graphics state comes back
 * unchanged. The glass shine is split into a time-independent edge layer and an animated light
 * layer, so the edges can be cached. getFallingDropsBounds bounds everything drawFallingDrops can
 * touch.
 */
#include "LabPainters.h"

#include "LabPalette.h"

#include <cmath>

namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // Narrows the clip to the rounded outline. Callers hold a ScopedSaveState so that the
    // narrowing ends when they return.
    void clipToRoundedArea (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
    {
        juce::Path outline;
        outline.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), cornerSize);
        g.reduceClipRegion (outline);
    }
}

float mainKnobIntensity (float morbelValue) noexcept
{
    return juce::jlimit (0.0f, 1.0f, (morbelValue - 1.0f) / 3.0f);
}

juce::Random makeScrambledRandom (int seed) noexcept
{
    // The multiplication is unsigned, so it wraps modulo 2^32 for any seed, negative seeds
    // included. The widening cast then keeps the value non-negative.
    const auto scrambled = static_cast<juce::uint32> (seed) * 0x9E3779B1u;
    return juce::Random (static_cast<juce::int64> (scrambled));
}

// Draws liquid up to a wavy surface, strokes that surface with a highlight and adds nine rising
// bubbles. The same seed makes the same bubbles on every call.
void drawFluidTube (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float level, float time, int seed)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float right = x + w, bottom = y + h;
    // The lower bound keeps a sliver of liquid visible at level 0. For example, h = 100 and level
    // 0 put the surface 4 pixels above the bottom.
    const float fill = juce::jlimit (0.04f, 1.0f, level);
    const float surface = bottom - h * fill;

    const juce::Graphics::ScopedSaveState savedState (g);
    clipToRoundedArea (g, area, 0.16f * w);

    const float amplitude = 0.035f * w;
    // The wave spans 1.5 periods across the width, and its phase moves by 2 radians per unit of
    // time. Its amplitude is 3.5% of the width, so a tube 40 pixels wide rises and falls by 1.4
    // pixels.
    const auto waveY = [&] (float X) { return surface + amplitude * std::sin (((X - x) / w) * twoPi * 1.5f + 2.0f * time); };

    juce::Path liquid;
    liquid.startNewSubPath (x, bottom);
    // Samples every 4 pixels. The last sample can stop short of the right edge, and the lineTo to
    // the bottom-right corner closes that gap.
    for (float X = x; X <= right; X += 4.0f)
        liquid.lineTo (X, waveY (X));
    liquid.lineTo (right, bottom);
    liquid.closeSubPath();

    const float midX = x + 0.5f * w;
    // The vertical gradient runs from a brighter colour at the surface to a darker one at the
    // bottom.
    g.setGradientFill (juce::ColourGradient (colour.brighter (0.25f), midX, surface, colour.darker (0.55f), midX, bottom, false));
    g.fillPath (liquid);

    juce::Path surfaceLine;
    surfaceLine.startNewSubPath (x, waveY (x));
    for (float X = x + 4.0f; X <= right; X += 4.0f)
        surfaceLine.lineTo (X, waveY (X));
    g.setColour (colour.brighter (0.7f).withAlpha (0.55f));
    g.strokePath (surfaceLine, juce::PathStrokeType (1.6f));

    // Each bubble draws the same four random numbers on every call, so only the time moves it. Its
    // phase t is fmod (speed * time + r3, 1): speed 0.8, time 2 and r3 0.3 give t = 0.9, which
    // places the bubble near the surface with alpha 0.04 before it wraps back to the bottom.
    auto random = makeScrambledRandom (seed);
    const auto bubbleColour = colour.brighter (0.85f);
    for (int i = 0; i < 9; ++i)
    {
        const float r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
        const float bx = x + r1 * w;
        const float speed = 0.35f + 0.85f * r2;
        const float size = 1.3f + 2.4f * r4;
        const float t = std::fmod (speed * time + r3, 1.0f);
        const float by = bottom - (bottom - surface) * t;
        g.setColour (bubbleColour.withAlpha ((1.0f - t) * 0.4f));
        g.fillEllipse (bx - size, by - size, 2.0f * size, 2.0f * size);
    }
}

// Fills a column whose height runs from 30% of h at level 0 to 85% at level 1 (level 0.5 gives
// 57.5%), then fills it with bubbles whose number, size and opacity grow with the level.
void drawChamber (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float level, float time)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float bottom = y + h;
    const float fill = juce::jlimit (0.0f, 1.0f, level);

    const juce::Graphics::ScopedSaveState savedState (g);
    clipToRoundedArea (g, area, 0.07f * w);

    const float top = bottom - h * (0.3f + 0.55f * fill);
    const float midX = x + 0.5f * w;
    g.setGradientFill (juce::ColourGradient (colour.brighter (0.3f).withAlpha (0.25f + 0.45f * fill), midX, top,
                                             colour.darker (0.7f).withAlpha (0.85f), midX, bottom, false));
    // The jmax keeps the rectangle's height from going negative.
    g.fillRect (juce::Rectangle<float> (x, top, w, juce::jmax (bottom - top, 0.0f)));

    juce::Random random (static_cast<juce::int64> (0xB0117777));
    // Gives 10 bubbles at fill 0 and 36 at fill 1. For example, fill 0.5 gives 23.
    const int count = (int) (26.0f * fill + 10.0f);
    const auto bubbleColour = colour.brighter (0.6f);
    for (int i = 0; i < count; ++i)
    {
        const float r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
        const float bx = x + r1 * w;
        const float speed = 0.5f + 1.1f * r2;
        const float t = std::fmod (speed * time + r3, 1.0f);
        // Sways each bubble sideways by up to 3% of the width. The bubble's index offsets its
        // phase, so the bubbles do not move in step.
        const float wobble = std::sin ((float) i + 3.0f * time) * 0.03f * w;
        const float by = bottom - (bottom - top) * t;
        const float size = (2.0f + 7.0f * r4) * (0.5f + 0.5f * fill);
        // The alpha is scaled by fill, so at level 0 the bubbles are counted but drawn fully
        // transparent.
        g.setColour (bubbleColour.withAlpha ((1.0f - t) * 0.5f * fill));
        g.fillEllipse (bx + wobble - size, by - size, 2.0f * size, 2.0f * size);
    }
}

namespace
{
    // Areas 1 pixel or less in either dimension get no shine.
    bool isShineVisible (juce::Rectangle<float> area) { return area.getWidth() > 1.0f && area.getHeight() > 1.0f; }

    void clipToGlass (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // The corner radius is 10% of the shorter side.
        clipToRoundedArea (g, area, 0.1f * juce::jmin (area.getWidth(), area.getHeight()));
    }

    // A horizontal gradient that is darkest at both sides (0.5k), fades to 0.1k at 12% and 88% of
    // the width and has a faint white at the centre. It ignores time, so its result can be cached.
    void fillShineEdges (juce::Graphics& g, juce::Rectangle<float> area, float k)
    {
        const float x = area.getX(), right = area.getRight(), cy = area.getCentreY();
        const auto black = juce::Colours::black;
        juce::ColourGradient edges (black.withAlpha (0.5f * k), x, cy, black.withAlpha (0.5f * k), right, cy, false);
        edges.addColour (0.12, black.withAlpha (0.1f * k));
        edges.addColour (0.5, juce::Colours::white.withAlpha (0.07f * k));
        edges.addColour (0.88, black.withAlpha (0.1f * k));
        g.setGradientFill (edges);
        g.fillRect (area);
    }

    /** The sheen's band: the gradient is fully transparent outside it. */
    float sheenCentre (juce::Rectangle<float> area, float time)
    {
        // The centre swings between 12% and 48% of the width, with a period of 2π / 0.4, about
        // 15.7 time units.
        return area.getX() + area.getWidth() * (0.3f + 0.18f * std::sin (0.4f * time));
    }

    // The gradient spans the centre ±22% of the area's width and peaks at 0.09k in its middle. Its
    // placement always comes from area, so fillArea can limit the pixels filled without moving the
    // gradient.
    void fillShineSheen (juce::Graphics& g, juce::Rectangle<float> area, juce::Rectangle<float> fillArea, float time, float k)
    {
        const float w = area.getWidth(), cy = area.getCentreY();
        const float centre = sheenCentre (area, time);
        const auto white = juce::Colours::white;
        juce::ColourGradient sheen (white.withAlpha (0.0f), centre - 0.22f * w, cy, white.withAlpha (0.0f), centre + 0.22f * w, cy, false);
        sheen.addColour (0.5, white.withAlpha (0.09f * k));
        g.setGradientFill (sheen);
        g.fillRect (fillArea);
    }

    // Two thin vertical highlights sit at 20% and 30% of the width, and a bar 3 pixels tall, 80%
    // of the width, runs near the top. That bar's height stays in fixed pixels at any size.
    void fillShineStreaks (juce::Graphics& g, juce::Rectangle<float> area, float k)
    {
        const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto white = juce::Colours::white;
        g.setColour (white.withAlpha (0.22f * k));
        g.fillRoundedRectangle (x + 0.2f * w, y + 0.05f * h, 0.022f * w, 0.9f * h, 0.011f * w);
        g.setColour (white.withAlpha (0.11f * k));
        // Starts 3% of the first streak's height lower and is 94% as tall, so it ends inside the
        // first streak's vertical span.
        g.fillRoundedRectangle (x + 0.3f * w, y + 0.05f * h + 0.03f * (0.9f * h), 0.014f * w, 0.94f * (0.9f * h), 0.007f * w);
        g.setColour (white.withAlpha (0.16f * k));
        g.fillRoundedRectangle (x + 0.1f * w, y + 2.0f, 0.8f * w, 3.0f, 1.5f);
    }
}

// The whole shine in one pass: edges, then sheen, then streaks.
void drawGlassShine (juce::Graphics& g, juce::Rectangle<float> area, float time, float strength)
{
    if (! isShineVisible (area))
        return;

    const juce::Graphics::ScopedSaveState savedState (g);
    clipToGlass (g, area);
    fillShineEdges (g, area, strength);
    fillShineSheen (g, area, area, time, strength);
    fillShineStreaks (g, area, strength);
}

// The time-independent half of drawGlassShine. Drawing it and then drawGlassShineLights gives the
// same layers in the same order.
void drawGlassShineEdges (juce::Graphics& g, juce::Rectangle<float> area, float strength)
{
    if (! isShineVisible (area))
        return;

    const juce::Graphics::ScopedSaveState savedState (g);
    clipToGlass (g, area);
    fillShineEdges (g, area, strength);
}

// The animated half. The streaks do not change with time, but they go here because they must land
// over the sheen.
void drawGlassShineLights (juce::Graphics& g, juce::Rectangle<float> area, float time, float strength)
{
    if (! isShineVisible (area))
        return;

    const juce::Graphics::ScopedSaveState savedState (g);
    clipToGlass (g, area);

    // Outside its band the sheen's gradient is fully transparent and leaves every
    // pixel as it is, so only the whole pixels around the band are filled.
    const float centre = sheenCentre (area, time), halfWidth = 0.22f * area.getWidth();
    // For example, area x = 100 and width 50 with the centre at 115 give a band from 104 to 126.
    // Rounding out to whole pixels and widening by 1 gives 103 to 127, which is then clipped to
    // the area.
    const auto band = juce::Rectangle<float> (centre - halfWidth, area.getY(), 2.0f * halfWidth, area.getHeight())
                          .getSmallestIntegerContainer()
                          .expanded (1, 0)
                          .toFloat()
                          .getIntersection (area);
    if (! band.isEmpty())
        fillShineSheen (g, area, band, time, strength);

    fillShineStreaks (g, area, strength);
}

// Draws a head and a fainter trail 4 sizes tall for each drop. Drops spread ±75 sx around the
// origin and fall 470 sx before wrapping.
void drawFallingDrops (juce::Graphics& g, juce::Point<float> origin, float sx, float intensity, float time)
{
    // The floor of 0.18 keeps a few faint drops at intensity 0. Intensity 0 gives 4 drops and
    // intensity 1 gives 12.
    const float q = juce::jmin (1.0f, 0.18f + 0.82f * intensity);
    const int count = (int) (q * 9.0f + 3.0f);
    const auto colour = LabPalette::green.brighter (0.2f);

    juce::Random random (static_cast<juce::int64> (0xD0512345));
    for (int i = 0; i < count; ++i)
    {
        const float r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
        const float dx = (r1 - 0.5f) * 150.0f * sx;
        const float speed = 0.55f + 0.9f * r2;
        const float size = 1.8f + 2.2f * r4;
        const float t = std::fmod (speed * time + r3, 1.0f);
        const float x = origin.x + dx;
        const float y = origin.y + 470.0f * sx * t;
        const float alpha = (1.0f - t) * 0.75f * q;

        g.setColour (colour.withAlpha (alpha));
        g.fillEllipse (x - size, y - size, 2.0f * size, 2.0f * size);
        g.setColour (colour.withAlpha (0.4f * alpha));
        g.fillRect (juce::Rectangle<float> (x - 0.35f * size, y - 4.0f * size, 0.7f * size, 4.0f * size));
    }
}

// Any change to the drop sizes, spread or fall in drawFallingDrops needs the same change here. For
// example, sx = 1 at origin (500, 300) gives x from 421 to 579 and y from 284 to 774.
juce::Rectangle<float> getFallingDropsBounds (juce::Point<float> origin, float sx) noexcept
{
    // Heads reach 4 pixels around their centre, trails 16 pixels above it; centres
    // spread 75 design units either side and fall up to 470 design units.
    const float spread = 75.0f * sx, fall = 470.0f * sx;
    return { origin.x - spread - 4.0f, origin.y - 16.0f, 2.0f * spread + 8.0f, fall + 20.0f };
}
