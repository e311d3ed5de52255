/*
 * Paints the Lab skin's animated glassware: liquid tubes with a wave and bubbles, a chamber of
 * bubbling liquid, glass highlights, a stream of falling drops and drips under knobs. It also
 * reports the pixels each effect can reach, so callers can limit repaints. Each particle system
 * builds a fresh juce::Random from a fixed seed on every call and takes its values in a fixed
 * order, so time only moves particles along their cycles. Each drawing function has a bounds or
 * area partner built from the same constants or the same forEach template, so the two must change
 * together.
 */
#include "LabPainters.h"

#include "ClippedPainting.h"
#include "EditorGeometry.h"
#include "LabPalette.h"
#include "OneAxisGradient.h"
#include "ParameterIds.h"

#include <cmath>

namespace
{
    // Used to turn a fraction of the tube's width into a phase, giving the wave 1.5 cycles across
    // the tube.
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    void clipToRoundedArea (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
    {
        juce::Path outline;
        outline.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), cornerSize);
        g.reduceClipRegion (outline);
    }
}

float mainKnobIntensity (float morbelValue) noexcept
{
    // Maps 1 to 0 and 4 to 1 linearly, clamping outside that range; for example 2.5 gives (2.5 -
    // 1) / 3 = 0.5.
    return juce::jlimit (0.0f, 1.0f, (morbelValue - 1.0f) / 3.0f);
}

juce::Point<float> getLabDropsOrigin (const SkinLayout& layout, int width, int height)
{
    const auto [sx, sy] = EditorGeometry::scaleFor (width, height);
    const auto mainKnob = layout.findKnobGeometry (ParameterIds::morbel);
    // The knob's centre and radius are in design units, so both coordinates are scaled; the stream
    // starts three quarters of the radius below the centre.
    return { mainKnob.cx * sx, (mainKnob.cy + 0.75f * mainKnob.r) * sy };
}

juce::Random makeScrambledRandom (int seed) noexcept
{
    // The cast to unsigned makes the product wrap instead of overflowing, and a negative seed
    // becomes a large unsigned value first; the 64-bit seed is therefore never negative.
    const auto scrambled = static_cast<juce::uint32> (seed) * 0x9E3779B1u;
    return juce::Random (static_cast<juce::int64> (scrambled));
}

void drawFluidTube (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float level, float time, int seed)
{
    paintWithin (g, area, [&]
    {
        const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const float right = x + w, bottom = y + h;
        // The lower clamp keeps a sliver of liquid and its surface visible even at level 0.
        const float fill = juce::jlimit (0.04f, 1.0f, level);
        const float surface = bottom - h * fill;

        const juce::Graphics::ScopedSaveState savedState (g);
        clipToRoundedArea (g, area, 0.16f * w);

        const float amplitude = 0.035f * w;
        // Screen y grows downwards, so the wave stays within surface ± amplitude;
        // getFluidTubeOpaqueArea relies on this 0.035 w amplitude.
        const auto waveY = [&] (float X) { return surface + amplitude * std::sin (((X - x) / w) * twoPi * 1.5f + 2.0f * time); };

        juce::Path liquid;
        liquid.startNewSubPath (x, bottom);
        // Sampled every 4 pixels, so the last point can fall up to 4 pixels short of the right
        // edge; the closing line to the bottom corner is then slanted.
        for (float X = x; X <= right; X += 4.0f)
            liquid.lineTo (X, waveY (X));
        liquid.lineTo (right, bottom);
        liquid.closeSubPath();

        // The liquid's path as a clip, and its gradient laid over the whole pixels around it.
        const float midX = x + 0.5f * w;
        {
            const juce::Graphics::ScopedSaveState liquidClip (g);
            g.reduceClipRegion (liquid);
            fillWithOneAxisGradient (g, juce::ColourGradient (colour.brighter (0.25f), midX, surface, colour.darker (0.55f), midX, bottom, false),
                                     liquid.getBounds().getSmallestIntegerContainer().expanded (1).toFloat());
        }

        juce::Path surfaceLine;
        surfaceLine.startNewSubPath (x, waveY (x));
        for (float X = x + 4.0f; X <= right; X += 4.0f)
            surfaceLine.lineTo (X, waveY (X));
        g.setColour (colour.brighter (0.7f).withAlpha (0.55f));
        g.strokePath (surfaceLine, juce::PathStrokeType (1.6f));

        // The generator is rebuilt on every call, so the same seed gives the same nine bubbles
        // each frame.
        auto random = makeScrambledRandom (seed);
        const auto bubbleColour = colour.brighter (0.85f);
        for (int i = 0; i < 9; ++i)
        {
            // All four values are drawn for every bubble, even though only some affect position,
            // so each bubble keeps its own values.
            const float r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
            const float bx = x + r1 * w;
            const float speed = 0.35f + 0.85f * r2;
            const float size = 1.3f + 2.4f * r4;
            // Each bubble loops upward once every 1 / speed time units, between 0.83 and 2.9,
            // starting at phase r3; the alpha fades to zero as it reaches the surface.
            const float t = std::fmod (speed * time + r3, 1.0f);
            const float by = bottom - (bottom - surface) * t;
            g.setColour (bubbleColour.withAlpha ((1.0f - t) * 0.4f));
            g.fillEllipse (bx - size, by - size, 2.0f * size, 2.0f * size);
        }
    });
}

juce::Rectangle<int> getFluidTubeOpaqueArea (juce::Rectangle<float> area, juce::Colour colour, float level)
{
    // A translucent liquid lets what lies beneath show through, so no pixel can be claimed as
    // fully hidden.
    if (! colour.isOpaque() || area.isEmpty())
        return {};

    // Below the lowest the wave reaches, inside the glass's straight sides and clear of
    // its rounded corners and of the liquid's last, slanted edge (it runs from the
    // wave's last point, at most 4 pixels in, down to the bottom corner); one pixel
    // more on every side keeps clear of the edges' antialiasing.
    const float w = area.getWidth(), corner = 0.16f * w;
    // This formula must stay in step with drawFluidTube's 0.04 clamp, 0.16 w corner, 0.035 w
    // amplitude and 4-pixel step. For example, x 10, y 20, w 20, h 100 and level 0.5 give corner
    // 3.2, surface 70 and top max (70.7, 23.2) = 70.7, so the result runs from (11, 72) to (25,
    // 115).
    const float surface = area.getBottom() - area.getHeight() * juce::jlimit (0.04f, 1.0f, level);
    const float top = juce::jmax (surface + 0.035f * w, area.getY() + corner);
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (area.getX()) + 1, (int) std::ceil (top) + 1,
                                                     (int) std::floor (area.getRight() - 4.0f) - 1, (int) std::floor (area.getBottom() - corner) - 1);
}

void drawChamber (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float level, float time)
{
    paintWithin (g, area, [&]
    {
        const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const float bottom = y + h;
        // Unlike the tube, the chamber has no minimum fill; the 30 % base below keeps some liquid
        // showing at level 0.
        const float fill = juce::jlimit (0.0f, 1.0f, level);

        const juce::Graphics::ScopedSaveState savedState (g);
        clipToRoundedArea (g, area, 0.07f * w);

        // The top of the liquid rises from 30 % of the height at fill 0 to 85 % at fill 1.
        const float top = bottom - h * (0.3f + 0.55f * fill);
        const float midX = x + 0.5f * w;
        fillWithOneAxisGradient (g, juce::ColourGradient (colour.brighter (0.3f).withAlpha (0.25f + 0.45f * fill), midX, top,
                                                          colour.darker (0.7f).withAlpha (0.85f), midX, bottom, false),
                                 juce::Rectangle<float> (x, top, w, juce::jmax (bottom - top, 0.0f)));

        // The seed is fixed, so every chamber shares one bubble pattern.
        juce::Random random (static_cast<juce::int64> (0xB0117777));
        // Fill 0 gives 10 bubbles, 0.5 gives 23 and 1 gives 36. Each bubble's values depend only
        // on its index, so changing the count adds or removes bubbles at the end without moving
        // the others.
        const int count = (int) (26.0f * fill + 10.0f);
        const auto bubbleColour = colour.brighter (0.6f);
        for (int i = 0; i < count; ++i)
        {
            const float r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
            const float bx = x + r1 * w;
            const float speed = 0.5f + 1.1f * r2;
            const float t = std::fmod (speed * time + r3, 1.0f);
            // Each bubble sways by up to ±0.03 w, with its index as a phase, so the bubbles do not
            // sway together.
            const float wobble = std::sin ((float) i + 3.0f * time) * 0.03f * w;
            const float by = bottom - (bottom - top) * t;
            const float size = (2.0f + 7.0f * r4) * (0.5f + 0.5f * fill);
            // Alpha scales with fill, so at level 0 the ten bubbles are drawn but fully
            // transparent.
            g.setColour (bubbleColour.withAlpha ((1.0f - t) * 0.5f * fill));
            g.fillEllipse (bx + wobble - size, by - size, 2.0f * size, 2.0f * size);
        }
    });
}

namespace
{
    // Applies to drawGlassShine and both of its parts.
    bool isShineVisible (juce::Rectangle<float> area) { return area.getWidth() > 1.0f && area.getHeight() > 1.0f; }

    void clipToGlass (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // The corner radius follows the shorter side, so very flat or very thin glass still gets
        // rounded ends.
        clipToRoundedArea (g, area, 0.1f * juce::jmin (area.getWidth(), area.getHeight()));
    }

    void fillShineEdges (juce::Graphics& g, juce::Rectangle<float> area, float k)
    {
        const float x = area.getX(), right = area.getRight(), cy = area.getCentreY();
        const auto black = juce::Colours::black;
        // Horizontal profile: 0.5 k dark at both sides, easing to 0.1 k at 12 % and 88 % of the
        // width, with a faint white in the middle; a strength above 1 deepens every stop.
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
        // The centre sways between 12 % and 48 % of the width, taking 2π / 0.4, about 15.7 time
        // units, per swing.
        return area.getX() + area.getWidth() * (0.3f + 0.18f * std::sin (0.4f * time));
    }

    /** The sheen: a white band across the glass, brightest at its centre. */
    juce::ColourGradient makeSheen (juce::Rectangle<float> area, float time, float k)
    {
        const float w = area.getWidth(), cy = area.getCentreY();
        const float centre = sheenCentre (area, time);
        const auto white = juce::Colours::white;
        // The band spans ±0.22 w around the centre and peaks at its midpoint, so fillShineSheen
        // and drawGlassShineLights must use the same area and time to stay in step.
        juce::ColourGradient sheen (white.withAlpha (0.0f), centre - 0.22f * w, cy, white.withAlpha (0.0f), centre + 0.22f * w, cy, false);
        sheen.addColour (0.5, white.withAlpha (0.09f * k));
        return sheen;
    }

    // The gradient is laid out from area while only fillArea is painted, so a partial fill still
    // matches a fill of the whole glass.
    void fillShineSheen (juce::Graphics& g, juce::Rectangle<float> area, juce::Rectangle<float> fillArea, float time, float k)
    {
        g.setGradientFill (makeSheen (area, time, k));
        g.fillRect (fillArea);
    }

    void fillShineStreaks (juce::Graphics& g, juce::Rectangle<float> area, float k)
    {
        const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto white = juce::Colours::white;
        g.setColour (white.withAlpha (0.22f * k));
        // Two vertical streaks at 20 % and 30 % of the width; the second is thinner, fainter and 3
        // % shorter at each end.
        g.fillRoundedRectangle (x + 0.2f * w, y + 0.05f * h, 0.022f * w, 0.9f * h, 0.011f * w);
        g.setColour (white.withAlpha (0.11f * k));
        g.fillRoundedRectangle (x + 0.3f * w, y + 0.05f * h + 0.03f * (0.9f * h), 0.014f * w, 0.94f * (0.9f * h), 0.007f * w);
        g.setColour (white.withAlpha (0.16f * k));
        // A horizontal highlight 2 pixels below the top and 3 pixels tall, in window pixels, so
        // its thickness does not grow with the glass.
        g.fillRoundedRectangle (x + 0.1f * w, y + 2.0f, 0.8f * w, 3.0f, 1.5f);
    }
}

void drawGlassShine (juce::Graphics& g, juce::Rectangle<float> area, float time, float strength)
{
    paintWithin (g, area, [&]
    {
        if (! isShineVisible (area))
            return;

        const juce::Graphics::ScopedSaveState savedState (g);
        clipToGlass (g, area);
        // Edges first, then the sheen, then the streaks; drawGlassShineEdges followed by
        // drawGlassShineLights repeats this order.
        fillShineEdges (g, area, strength);
        fillShineSheen (g, area, area, time, strength);
        fillShineStreaks (g, area, strength);
    });
}

void drawGlassShineEdges (juce::Graphics& g, juce::Rectangle<float> area, float strength)
{
    paintWithin (g, area, [&]
    {
        if (! isShineVisible (area))
            return;

        const juce::Graphics::ScopedSaveState savedState (g);
        clipToGlass (g, area);
        fillShineEdges (g, area, strength);
    });
}

void drawGlassShineLights (juce::Graphics& g, juce::Rectangle<float> area, float time, float strength)
{
    paintWithin (g, area, [&]
    {
        if (! isShineVisible (area))
            return;

        const juce::Graphics::ScopedSaveState savedState (g);
        clipToGlass (g, area);

        // Outside its band the sheen's gradient is fully transparent and leaves every
        // pixel as it is, so only the whole pixels around the band are filled.
        const float centre = sheenCentre (area, time), halfWidth = 0.22f * area.getWidth();
        // For example, x 0, width 100 and time 0 give centre 30 and band 8 to 52, widened to 7 to
        // 53 and then clipped to the glass.
        const auto band = juce::Rectangle<float> (centre - halfWidth, area.getY(), 2.0f * halfWidth, area.getHeight())
                              .getSmallestIntegerContainer()
                              .expanded (1, 0)
                              .toFloat()
                              .getIntersection (area);
        if (! band.isEmpty())
            fillWithOneAxisGradient (g, makeSheen (area, time, strength), band);

        fillShineStreaks (g, area, strength);
    });
}

namespace
{
    // The drop stream: centres spread over this width around the origin and fall
    // this far, both in design units scaled by sx; a head is a disc of a radius in
    // the given range (window pixels), its trail a streak of four radii above it.
    constexpr float dropSpreadWidth = 150.0f;
    constexpr float dropFall = 470.0f;
    constexpr float dropSmallestRadius = 1.8f;
    constexpr float dropRadiusRange = 2.2f;
    constexpr float dropTrailRadii = 4.0f;
}

namespace
{
    /** Calls drop (x, y, size, alpha) for each drop of the stream at this time: a head
        centred on (x, y) of radius size, at alpha. */
    template <typename Drop>
    void forEachFallingDrop (juce::Point<float> origin, float sx, float intensity, float time, Drop&& drop)
    {
        // Intensity 0 gives q 0.18 and int (1.62 + 3) = 4 drops; intensity 1 or more gives q 1 and
        // 12 drops.
        const float q = juce::jmin (1.0f, 0.18f + 0.82f * intensity);
        const int count = (int) (q * 9.0f + 3.0f);

        // The fixed seed means drawFallingDrops and addFallingDropsArea walk the same drops for
        // the same arguments, so the reported area matches what is drawn.
        juce::Random random (static_cast<juce::int64> (0xD0512345));
        for (int i = 0; i < count; ++i)
        {
            const float r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
            const float dx = (r1 - 0.5f) * dropSpreadWidth * sx;
            const float speed = 0.55f + 0.9f * r2;
            const float size = dropSmallestRadius + dropRadiusRange * r4;
            const float t = std::fmod (speed * time + r3, 1.0f);
            // The fall scales with sx only, and t stays below 1, so a drop never quite reaches
            // dropFall × sx.
            drop (origin.x + dx, origin.y + dropFall * sx * t, size, (1.0f - t) * 0.75f * q);
        }
    }

    juce::Rectangle<float> getDropTrail (float x, float y, float size)
    {
        // The trail is 0.7 size wide, centred on x, and runs from four radii above the head's
        // centre down to it.
        return { x - 0.35f * size, y - dropTrailRadii * size, 0.7f * size, dropTrailRadii * size };
    }
}

void drawFallingDrops (juce::Graphics& g, juce::Point<float> origin, float sx, float intensity, float time)
{
    paintWithin (g, getFallingDropsBounds (origin, sx), [&]
    {
        const auto colour = LabPalette::green.brighter (0.2f);
        forEachFallingDrop (origin, sx, intensity, time, [&] (float x, float y, float size, float alpha)
        {
            g.setColour (colour.withAlpha (alpha));
            g.fillEllipse (x - size, y - size, 2.0f * size, 2.0f * size);
            g.setColour (colour.withAlpha (0.4f * alpha));
            g.fillRect (getDropTrail (x, y, size));
        });
    });
}

void addFallingDropsArea (juce::RectangleList<int>& list, juce::Point<float> origin, float sx, float intensity, float time)
{
    forEachFallingDrop (origin, sx, intensity, time, [&] (float x, float y, float size, float)
    {
        const juce::Rectangle<float> head (x - size, y - size, 2.0f * size, 2.0f * size);
        // A drop is reported as one rectangle covering both head and trail, which is what it
        // repaints on its own.
        EditorGeometry::addPaintedArea (list, head.getUnion (getDropTrail (x, y, size)));
    });
}

juce::Rectangle<float> getFallingDropsBounds (juce::Point<float> origin, float sx) noexcept
{
    const float spread = 0.5f * dropSpreadWidth * sx, fall = dropFall * sx;
    // The bounds use the largest radius, 4 pixels, and its 16-pixel trail. For example, origin
    // (200, 100) and sx 1 give x 121, y 84, width 158 and height 490.
    const float around = dropSmallestRadius + dropRadiusRange, above = dropTrailRadii * around;
    return { origin.x - spread - around, origin.y - above, 2.0f * (spread + around), above + fall + around };
}

namespace
{
    // A knob's drips start 0.88 r below its centre and fall 6 drip radii (a drip
    // radius is 0.95 r, scaled by sx) in one cycle; they are shifted sideways
    // within a band 0.1 drip radii wide and are at most 0.1 drip radii in size.
    constexpr float dripStartRadii = 0.88f;
    constexpr float dripRadiusOfKnob = 0.95f;
    constexpr float dripFallRadii = 6.0f;
    constexpr float dripShiftWidthRadii = 0.1f;
    constexpr float dripLargestSizeRadii = 0.1f;
    // A drip's tip lies (stretch + 1.2) sizes above its centre, its bottom one size
    // below; the stretch grows from 0.5 to 1.3 as it falls.
    constexpr float dripTipSizes = 1.2f;
    constexpr float dripLargestStretch = 1.3f;

    struct DripGeometry
    {
        juce::Point<float> origin;
        float radius;
    };

    DripGeometry getDripGeometry (KnobGeometry knob, float sx, float sy) noexcept
    {
        // The horizontal position scales by sx and the vertical by sy, but the drip radius scales
        // by sx only, so the fall distance follows the horizontal scale.
        return { { knob.cx * sx, (knob.cy + dripStartRadii * knob.r) * sy }, dripRadiusOfKnob * knob.r * sx };
    }

    // Stretch runs from 0.5 to 1.3, so the tip lies 1.7 to 2.5 sizes above y, always above the
    // control points' highest y of y - 0.8 size.
    float getDripTipY (float y, float size, float stretch) noexcept { return y - (stretch + dripTipSizes) * size; }

    void drawDrip (juce::Graphics& g, float x, float y, float size, float stretch, float alpha, juce::Colour c)
    {
        const float tipY = getDripTipY (y, size, stretch);
        juce::Path drip;
        drip.startNewSubPath (x, tipY);
        // Two cubics share the bottom point (x, y + size). Their control points stay within x ±
        // size and between the tip and y + size, so the curve stays inside that box.
        drip.cubicTo (x + size, y - 0.8f * size, x + size, y + size, x, y + size);
        drip.cubicTo (x - size, y + size, x - size, y - 0.8f * size, x, tipY);
        drip.closeSubPath();

        g.setGradientFill (juce::ColourGradient (c.brighter (0.2f).withAlpha (alpha), x, tipY,
                                                 c.darker (0.45f).withAlpha (alpha), x, y + size, false));
        g.fillPath (drip);

        g.setColour (juce::Colours::white.withAlpha (0.45f * alpha));
        g.fillEllipse (x - 0.3f * size, y - 0.4f * size, 0.34f * size, 0.46f * size);
    }
}

namespace
{
    /** Calls drip (x, y, size, stretch, alpha) for each of a knob's three drips at
        this time; nothing when drawKnobDrips draws nothing. */
    template <typename Drip>
    void forEachKnobDrip (KnobGeometry knob, float sx, float sy, float level, float time, int seed, Drip&& drip)
    {
        if (knob.r <= 0.0f)
            return;

        const auto drips = getDripGeometry (knob, sx, sy);
        const float radius = drips.radius;
        const float K = juce::jlimit (0.0f, 1.0f, level);
        // Skips nearly empty levels and knobs whose drip radius is under one window pixel, for
        // example r below about 1.05 design units at sx 1.
        if (K < 0.02f || radius < 1.0f)
            return;

        auto random = makeScrambledRandom (seed);
        // At most 0.1 radius, at level 1; at level 0.02 the base shrinks to about 0.755 of that.
        const float base = (0.75f + 0.25f * K) * dripLargestSizeRadii * radius;
        for (int i = 0; i < 3; ++i)
        {
            const float r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
            const float speed = 0.45f + 0.4f * r1;
            const float dx = (r3 - 0.5f) * dripShiftWidthRadii * radius;
            // Adding i / 3 staggers the three drips a third of a cycle apart, so they do not fall
            // together.
            const float t = std::fmod (speed * time + r2 + (float) i / 3.0f, 1.0f);
            // Squaring t makes the drip start slowly and speed up, covering six drip radii by the
            // end of its cycle.
            const float y = drips.origin.y + dripFallRadii * radius * t * t;
            // The size factors are each at most 1, 0.95 and 1, which is why getKnobDripsBounds can
            // use 0.1 radius as the largest size.
            const float size = (0.7f + 0.25f * r4) * base * (1.0f - 0.25f * t);
            const float stretch = 0.5f + 0.8f * t;
            const float alpha = 0.85f * juce::jlimit (0.0f, 1.0f, 1.0f - t);
            drip (drips.origin.x + dx, y, size, stretch, alpha);
        }
    }
}

void drawKnobDrips (juce::Graphics& g, KnobGeometry knob, float sx, float sy, juce::Colour c, int seed, float level, float time)
{
    paintWithin (g, getKnobDripsBounds (knob, sx, sy), [&]
    {
        forEachKnobDrip (knob, sx, sy, level, time, seed, [&] (float x, float y, float size, float stretch, float alpha)
        {
            drawDrip (g, x, y, size, stretch, alpha, c);
        });
    });
}

void addKnobDripsArea (juce::RectangleList<int>& list, KnobGeometry knob, float sx, float sy, int seed, float level, float time)
{
    forEachKnobDrip (knob, sx, sy, level, time, seed, [&] (float x, float y, float size, float stretch, float)
    {
        // The drip's curves keep within size of x, from its tip down to size below y.
        const float tipY = getDripTipY (y, size, stretch);
        EditorGeometry::addPaintedArea (list, { x - size, tipY, 2.0f * size, y + size - tipY });
    });
}

juce::Rectangle<float> getKnobDripsBounds (KnobGeometry knob, float sx, float sy) noexcept
{
    if (knob.r <= 0.0f)
        return {};

    const auto drips = getDripGeometry (knob, sx, sy);
    const float size = dripLargestSizeRadii * drips.radius;
    const float halfWidth = 0.5f * dripShiftWidthRadii * drips.radius + size;
    const float above = (dripLargestStretch + dripTipSizes) * size;
    // For example, r 40 and sx 1 give radius 38 and size 3.8, so the bounds are 5.7 to either
    // side, 9.5 above the origin and 231.8 below it.
    const float below = dripFallRadii * drips.radius + size;
    return { drips.origin.x - halfWidth, drips.origin.y - above, 2.0f * halfWidth, above + below };
}
