// The editor ships with picture caches; a frame drawn through them must look like
// the same frame drawn from scratch, whatever the size, skin, clock and parameters,
// and however many frames came before it.

#include "support/EditorRendering.h"

#include <gtest/gtest.h>

using namespace EditorRendering;

namespace
{
    // One full set of control values, the engine's output level and the animate switch.
    struct ParameterSet
    {
        const char* name;
        float morbel, detune, span, valve, width, mix, drive, drift, output;
        bool animate;
    };

    // From all minimum (morbel 1, the rest 0) to all maximum (morbel 8, the rest 1), plus a
    // typical set and one with animation off.
    const ParameterSet parameterSets[] = {
        { "silent minimum", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true },
        { "typical", 5.0f, 0.45f, 0.6f, 0.3f, 0.7f, 0.55f, 0.4f, 0.35f, 0.5f, true },
        { "loud maximum", 8.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, true },
        { "still", 2.5f, 0.2f, 0.9f, 0.5f, 0.1f, 0.8f, 0.7f, 0.6f, 0.25f, false },
    };

    // Values go to EditorUnderTest::set as listed; output is stored straight into the engine's
    // outputLevel, as the audio thread would.
    void apply (EditorUnderTest& fixture, const ParameterSet& set)
    {
        fixture.set (ParameterIds::morbel, set.morbel);
        fixture.set (ParameterIds::detune, set.detune);
        fixture.set (ParameterIds::span, set.span);
        fixture.set (ParameterIds::valve, set.valve);
        fixture.set (ParameterIds::width, set.width);
        fixture.set (ParameterIds::mix, set.mix);
        fixture.set (ParameterIds::drive, set.drive);
        fixture.set (ParameterIds::drift, set.drift);
        fixture.set (ParameterIds::animate, set.animate ? 1.0f : 0.0f);
        fixture.processor.engine.outputLevel.store (set.output);
    }

    // The largest per-channel difference, in levels, allowed between a cached frame and a literal
    // one.
    constexpr int tolerance = 2;

    // The parameter is the skin: false for Lab, true for Studio.
    class CachedFrames : public ::testing::TestWithParam<bool>
    {
    };
}

TEST_P (CachedFrames, MatchFramesDrawnFromScratchAcrossSizesClocksAndParameters)
{
    const bool studio = GetParam();
    EditorUnderTest fixture (studio);

    // Nothing is reset between iterations, so each frame is drawn after every earlier size, time
    // and set: 4 sizes x 3 times x 4 sets gives 48 comparisons on caches in use.
    for (const auto size : { juce::Point<int> (1086, 814), juce::Point<int> (1448, 1086), juce::Point<int> (723, 542), juce::Point<int> (1301, 977) })
    {
        fixture.editor->setSize (size.x, size.y);
        for (const float time : { 0.0f, 3.7f, 1234.567f })
        {
            for (const auto& set : parameterSets)
            {
                apply (fixture, set);
                // The clock is written directly so each frame is drawn at a known time; 1234.567 s
                // checks a large clock value.
                fixture.animTime() = time;
                // true paints everything literally, false paints through the caches.
                const auto literal = fixture.renderFrame (true);
                const auto shipped = fixture.renderFrame (false);
                EXPECT_LE (maxChannelDifference (literal, shipped), tolerance)
                    << size.x << "x" << size.y << " at " << time << " s, " << set.name;
            }
        }
    }
}

TEST_P (CachedFrames, MatchOnArgbTargetsAndUnderScaledContexts)
{
    const bool studio = GetParam();
    EditorUnderTest fixture (studio);
    apply (fixture, parameterSets[1]);
    fixture.animTime() = 42.0f;

    // The same comparison on ARGB targets instead of the default format.
    EXPECT_LE (maxChannelDifference (fixture.renderFrame (true, juce::Image::ARGB), fixture.renderFrame (false, juce::Image::ARGB)), tolerance);

    // A context scaled by 2, as on a high-density display: the caches are kept at
    // the physical resolution.
    const auto renderScaled = [&] (bool literal)
    {
        EditorTestAccess::setLiteralPainting (*fixture.editor, literal);
        // The image is twice the editor's size, so the 2x transform fills it exactly.
        juce::Image frame (juce::Image::RGB, 2 * fixture.editor->getWidth(), 2 * fixture.editor->getHeight(), true);
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        fixture.editor->paintEntireComponent (g, true);
        return frame;
    };
    EXPECT_LE (maxChannelDifference (renderScaled (true), renderScaled (false)), tolerance);
}

TEST_P (CachedFrames, MatchInPartialRepaints)
{
    // JUCE repaints only the dirty region when a single control changes.
    const bool studio = GetParam();
    EditorUnderTest fixture (studio);
    apply (fixture, parameterSets[1]);
    // A whole frame first, so the caches are filled before the clipped repaint reads them.
    fixture.renderFrame (false);

    const auto renderClipped = [&] (bool literal)
    {
        EditorTestAccess::setLiteralPainting (*fixture.editor, literal);
        juce::Image frame (juce::Image::RGB, fixture.editor->getWidth(), fixture.editor->getHeight(), true);
        juce::Graphics g (frame);
        // The clip stands in for a dirty region with a 60 x 60 hole, so cached parts must respect
        // the clip just as literal painting does.
        g.reduceClipRegion (juce::Rectangle<int> (100, 150, 530, 420));
        g.excludeClipRegion (juce::Rectangle<int> (300, 300, 60, 60));
        fixture.editor->paintEntireComponent (g, true);
        return frame;
    };
    EXPECT_LE (maxChannelDifference (renderClipped (true), renderClipped (false)), tolerance);
}

TEST (CachedFrames, FollowASkinChangeAndATourThatShowsUp)
{
    EditorUnderTest fixture (false);
    apply (fixture, parameterSets[1]);
    // The caches are filled in the Lab skin before the switch.
    fixture.renderFrame (false);

    fixture.set (ParameterIds::studio, 1.0f);
    // After applyMode, frames from the caches must show the new skin, not pictures kept from the
    // old one.
    fixture.editor->applyMode();
    EXPECT_LE (maxChannelDifference (fixture.renderFrame (true), fixture.renderFrame (false)), tolerance);

    fixture.set (ParameterIds::studio, 0.0f);
    fixture.editor->applyMode();
    EXPECT_LE (maxChannelDifference (fixture.renderFrame (true), fixture.renderFrame (false)), tolerance);

    // While the tour shows, nothing shades the Lab skin.
    EditorTestAccess::tourOverlay (*fixture.editor).setVisible (true);
    // Frames cached before the tour showed must not carry their shade over once it does.
    EXPECT_LE (maxChannelDifference (fixture.renderFrame (true), fixture.renderFrame (false)), tolerance);
}

INSTANTIATE_TEST_SUITE_P (BothSkins, CachedFrames, ::testing::Values (false, true),
                          [] (const auto& testInfo) { return testInfo.param ? "Studio" : "Lab"; });

TEST (CachedFrames, TurnKnobFacesWithTheirValuesUnderWholeAndFractionalScales)
{
    // Knob faces are cached per angle; under a fractional scale most knobs lie
    // between device pixels and are drawn afresh, whole-pixel ones come from the cache.
    EditorUnderTest fixture (false);
    apply (fixture, parameterSets[1]);

    const auto renderScaled = [&] (bool literal, float scale)
    {
        EditorTestAccess::setLiteralPainting (*fixture.editor, literal);
        juce::Image frame (juce::Image::RGB, juce::roundToInt (scale * (float) fixture.editor->getWidth()),
                           juce::roundToInt (scale * (float) fixture.editor->getHeight()), true);
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale));
        fixture.editor->paintEntireComponent (g, true);
        return frame;
    };

    // Whole scales 1 and 2 and fractional scales 1.5 and 1.25, with the caches kept across all of
    // them.
    for (const float scale : { 1.0f, 1.5f, 1.25f, 2.0f })
    {
        for (const float value : { 0.0f, 0.37f, 1.0f })
        {
            fixture.set (ParameterIds::detune, value);
            fixture.set (ParameterIds::mix, 1.0f - value);
            // Every knob moves at each step: at 0.37, morbel gets 1 + 7 x 0.37 = 3.59 and mix
            // 0.63, so faces are needed at new angles.
            fixture.set (ParameterIds::morbel, 1.0f + 7.0f * value);
            EXPECT_LE (maxChannelDifference (renderScaled (true, scale), renderScaled (false, scale)), tolerance)
                << "scale " << scale << ", value " << value;
        }
    }
}

TEST (CachedFrames, FollowNewPresetNamesAndReadoutsOverMovingOrOverlappingParts)
{
    EditorUnderTest fixture (false);
    apply (fixture, parameterSets[1]);
    fixture.renderFrame (false);

    // Where the layout puts it the bar meets the chamber; up here nothing moves under it.
    auto& comps = EditorTestAccess::labLayout (*fixture.editor).comps;
    // Moves the preset bar in the Lab layout to a place where nothing animated lies under it.
    comps["preset"] = { 561.0f, 60.0f, 326.0f, 34.0f };
    ASSERT_GT (fixture.processor.getNumPrograms(), 2);
    // Programs 1, 2, then 0, each asserted to change the name, so each frame must show the new
    // name rather than a cached one.
    for (const int program : { 1, 2, 0 })
    {
        const auto nameBefore = fixture.processor.getCurrentPresetName();
        fixture.processor.setCurrentProgram (program);
        ASSERT_NE (fixture.processor.getCurrentPresetName(), nameBefore);
        EXPECT_LE (maxChannelDifference (fixture.renderFrame (true), fixture.renderFrame (false)), tolerance)
            << fixture.processor.getCurrentPresetName();
    }

    // A user preset of the same settings: only the name changes.
    ASSERT_TRUE (fixture.processor.saveUserPreset ("NEW NAME"));
    const auto files = fixture.processor.getUserPresetFiles();
    // Exactly one user preset is expected here, so the preset folder must hold no other preset
    // when this test runs.
    ASSERT_EQ (files.size(), 1);
    ASSERT_TRUE (fixture.processor.loadUserPreset (files[0]));
    ASSERT_EQ (fixture.processor.getCurrentPresetName(), "NEW NAME");
    EXPECT_LE (maxChannelDifference (fixture.renderFrame (true), fixture.renderFrame (false)), tolerance);

    // One readout over a tube, where the fluid moves under it; two that overlap.
    const auto tube = comps["detune_fluid"];
    // A 58 x 22 readout centred on the detune tube, so the fluid moves behind it.
    comps["lcd_detune"] = juce::Rectangle<float> (58.0f, 22.0f).withCentre (tube.getCentre());
    // The span readout takes the valve readout's rectangle shifted by 20 and 5, so the two
    // overlap.
    comps["lcd_span"] = comps["lcd_valve"].translated (20.0f, 5.0f);
    // Three clock times move the fluid under the readouts between frames.
    for (const float time : { 0.0f, 0.5f, 7.25f })
    {
        fixture.animTime() = time;
        EXPECT_LE (maxChannelDifference (fixture.renderFrame (true), fixture.renderFrame (false)), tolerance) << "at " << time << " s";
    }
}

TEST (CachedFrames, ShadeChildComponentsLikeTheRestOfTheFrame)
{
    // Children paint between the background and the shade; a cached frame must
    // shade whatever they draw, wherever they are.
    struct Patch : juce::Component
    {
        // Fills its whole area orange, so any part that the frame fails to shade stands out.
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::orange); }
    };

    EditorUnderTest fixture (false);
    apply (fixture, parameterSets[1]);
    Patch patch;
    fixture.editor->addAndMakeVisible (patch);
    patch.setBounds (20, 700, 90, 80);
    // A frame drawn with the patch at the bottom left fills the caches first.
    fixture.renderFrame (false);

    EXPECT_LE (maxChannelDifference (fixture.renderFrame (true), fixture.renderFrame (false)), tolerance);

    // The patch moves to the top; the cached frame must shade it there and not at its old place.
    patch.setBounds (900, 30, 150, 60);
    EXPECT_LE (maxChannelDifference (fixture.renderFrame (true), fixture.renderFrame (false)), tolerance);
}
