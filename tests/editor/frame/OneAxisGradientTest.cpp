// A gradient along one axis, laid as a copied line, shows what the renderer's own
// gradient fill shows: within one level per channel, under any clip, on any ground.

#include "OneAxisGradient.h"
#include "support/EditorRendering.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EditorRendering;

namespace
{
    using Clip = std::function<void (juce::Graphics&)>;

    // Paints a 240 x 200 image in the given format: a gradient ground, then the scale, then the
    // clip, then the fill under test. Both sides of each comparison go through the same steps, so
    // only the fill can differ.
    juce::Image paint (juce::Image::PixelFormat format, float scale, const Clip& clip,
                       const std::function<void (juce::Graphics&)>& fill)
    {
        juce::Image image (format, 240, 200, true);
        juce::Graphics g (image);
        // A ground that is not flat, so that blending mistakes show.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xffa08060), 240.0f, 200.0f, false));
        g.fillAll();
        // The scale comes before the clip, so clip coordinates are in the scaled space.
        g.addTransform (juce::AffineTransform::scale (scale));
        clip (g);
        fill (g);
        return image;
    }

    // A horizontal band 60.6 wide centred on centre: transparent at both ends, white at 9% alpha
    // in the middle.
    juce::ColourGradient sheen (float centre)
    {
        juce::ColourGradient gradient (juce::Colours::white.withAlpha (0.0f), centre - 30.3f, 50.0f,
                                       juce::Colours::white.withAlpha (0.0f), centre + 30.3f, 50.0f, false);
        gradient.addColour (0.5, juce::Colours::white.withAlpha (0.09f));
        return gradient;
    }

    // Both points share x 70, so the colour changes only from top to bottom, from 60% to 85%
    // alpha.
    juce::ColourGradient liquid (float top, float bottom)
    {
        return { juce::Colour (0xff4dff2a).withAlpha (0.6f), 70.0f, top, juce::Colour (0xff4dff2a).darker (0.7f).withAlpha (0.85f), 70.0f, bottom, false };
    }
}

TEST (OneAxisGradient, LaysWhatTheGradientFillWouldUnderAnyClip)
{
    struct Case
    {
        const char* name;
        juce::ColourGradient gradient;
        juce::Rectangle<float> area;
    };
    // Fractional edges and a band under one pixel high exercise partial coverage at the borders of
    // the area; the opaque case has no blending at all.
    const Case cases[] = {
        { "horizontal band, fractional edges", sheen (101.37f), { 70.6f, 20.3f, 61.2f, 150.45f } },
        { "horizontal band, whole pixels", sheen (64.0f), { 34.0f, 10.0f, 60.0f, 120.0f } },
        { "vertical fill, fractional top", liquid (63.7f, 181.2f), { 21.25f, 63.7f, 170.5f, 117.5f } },
        { "vertical fill, under one pixel high", liquid (40.2f, 40.9f), { 10.0f, 40.2f, 100.0f, 0.7f } },
        { "opaque vertical fill", { juce::Colours::orange, 0.0f, 30.0f, juce::Colours::darkred, 0.0f, 190.0f, false }, { 5.5f, 30.0f, 230.0f, 160.0f } },
    };
    // No clip, a rounded rectangle with antialiased edges, and a rectangle with a rectangular
    // hole.
    const std::pair<const char*, Clip> clips[] = {
        { "no clip", [] (juce::Graphics&) {} },
        { "rounded glass", [] (juce::Graphics& g)
          {
              juce::Path glass;
              glass.addRoundedRectangle (15.3f, 18.6f, 190.2f, 160.8f, 19.0f);
              g.reduceClipRegion (glass);
          } },
        { "rectangles with a hole", [] (juce::Graphics& g)
          {
              g.reduceClipRegion (juce::Rectangle<int> (30, 25, 150, 140));
              g.excludeClipRegion (juce::Rectangle<int> (80, 60, 33, 41));
          } },
    };

    for (const auto& c : cases)
    {
        for (const auto& [clipName, clip] : clips)
        {
            // Each case is painted both into an image with alpha and into one without.
            for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
            {
                const auto laid = paint (format, 1.0f, clip, [&] (juce::Graphics& g) { fillWithOneAxisGradient (g, c.gradient, c.area); });
                const auto filled = paint (format, 1.0f, clip, [&] (juce::Graphics& g)
                {
                    g.setGradientFill (c.gradient);
                    g.fillRect (c.area);
                });
                // At most one level apart in any channel.
                EXPECT_LE (maxChannelDifference (laid, filled), 1) << c.name << ", " << clipName;
                // Also differs from the ground alone, so the match cannot come from both sides
                // drawing nothing.
                EXPECT_FALSE (areIdentical (laid, paint (format, 1.0f, clip, [] (juce::Graphics&) {}))) << c.name << " drew nothing";
            }
        }
    }
}

TEST (OneAxisGradient, LeavesOtherGradientsAndScaledContextsToTheRenderer)
{
    // A fractional area, so any difference in edge coverage would show.
    const juce::Rectangle<float> area (20.5f, 30.25f, 150.0f, 120.0f);
    const std::pair<const char*, juce::ColourGradient> gradients[] = {
        { "diagonal", { juce::Colours::white.withAlpha (0.4f), 20.0f, 30.0f, juce::Colours::black, 170.0f, 150.0f, false } },
        { "radial", { juce::Colours::white.withAlpha (0.4f), 90.0f, 90.0f, juce::Colours::transparentBlack, 90.0f, 160.0f, true } },
    };
    for (const auto& [name, gradient] : gradients)
    {
        const auto laid = paint (juce::Image::ARGB, 1.0f, [] (juce::Graphics&) {}, [&] (juce::Graphics& g) { fillWithOneAxisGradient (g, gradient, area); });
        const auto filled = paint (juce::Image::ARGB, 1.0f, [] (juce::Graphics&) {}, [&] (juce::Graphics& g)
        {
            g.setGradientFill (gradient);
            g.fillRect (area);
        });
        // Pixel-identical, not within one level: these gradients are expected to go to the
        // renderer's own fill.
        EXPECT_TRUE (areIdentical (laid, filled)) << name;
    }

    // The same sheen as above, under a 1.5 scale, must also match exactly, so a scaled context is
    // left to the renderer too.
    const auto laid = paint (juce::Image::ARGB, 1.5f, [] (juce::Graphics&) {}, [&] (juce::Graphics& g) { fillWithOneAxisGradient (g, sheen (90.0f), area); });
    const auto filled = paint (juce::Image::ARGB, 1.5f, [] (juce::Graphics&) {}, [&] (juce::Graphics& g)
    {
        g.setGradientFill (sheen (90.0f));
        g.fillRect (area);
    });
    EXPECT_TRUE (areIdentical (laid, filled)) << "scaled context";
}
