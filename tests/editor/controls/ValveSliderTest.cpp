/*
 * Tests the ValveSlider rotary knob by driving real mouse events through a desktop window and by
 * painting it into images and checking chosen pixels. Drag tests convert pixel distances into
 * value proportions. The lab style is checked as a marker image turned about the centre. The
 * studio style is checked as layered lime and highlight passes, with expected colours built by
 * blending them in the same order with over(). The fixtures and ScopedWindow each own one knob, so
 * every test starts from a fresh value, size and hover state.
 */
#include "ValveSlider.h"
#include "support/X11ErrorTolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    const juce::Colour body (0xFF0A0E06);
    const juce::Colour lime (0xFFC6FF36);
    const juce::Colour highlight (0xFFEAFFB4);
    const juce::Colour red (0xFFFF0000);
    const juce::Colour blue (0xFF0000FF);

    /** colour at alpha drawn over an opaque base, as the software renderer blends it. */
    juce::Colour over (juce::Colour base, juce::Colour colour, float alpha)
    {
        // Expected colours are built by stacking these calls in paint order. For example, the
        // track is lime at 0.12 over the body, and each arc pass is layered on top of that result.
        return base.overlaidWith (colour.withAlpha (alpha));
    }

    juce::Image render (ValveSlider& knob)
    {
        // The image is cleared to transparent, so any pixel the knob does not paint keeps alpha 0,
        // which several tests rely on.
        juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g (image);
        knob.paint (g);
        return image;
    }

    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> point)
    {
        // Fractional points are floored to the pixel that contains them, so (50, 12.5) reads pixel
        // (50, 12).
        return image.getPixelAt ((int) std::floor (point.x), (int) std::floor (point.y));
    }

    ::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        // Each of the four channels may differ by up to tolerance on its own. This absorbs
        // rounding from anti-aliasing and repeated blending.
        const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
        if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed())
            && close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << actual.toString() << ", expected " << expected.toString();
    }

    /** A point at the given radius and angle (0 = up, clockwise) around centre. */
    juce::Point<float> polar (juce::Point<float> centre, float radius, float degrees)
    {
        const float radians = juce::degreesToRadians (degrees);
        // Screen y grows downward, so subtracting the cosine puts 0 degrees above the centre and
        // makes positive angles turn clockwise. For example, 90 degrees at radius 37.5 around (50,
        // 50) gives (87.5, 50).
        return { centre.x + radius * std::sin (radians), centre.y - radius * std::cos (radians) };
    }

    /** Puts a component in its own window and moves the main mouse over it or away,
        through the window's peer, so that isMouseOverOrDragging sees it. */
    class ScopedWindow
    {
    public:
        explicit ScopedWindow (juce::Component& c) : component (c)
        {
            tolerateX11ErrorsLikeJuceApps();
            component.setTopLeftPosition (40, 40);
            // The knob needs a peer before moveMouse can deliver anything; until then getPeer() is
            // null and the events are dropped.
            component.addToDesktop (0);
            component.setVisible (true);
        }

        ~ScopedWindow()
        {
            // A move with no buttons far outside the window releases any held button and ends
            // hover before the peer goes away.
            moveMouse ({ -500.0f, -500.0f }, {});
            component.removeFromDesktop();
        }

        void moveMouse (juce::Point<float> local, juce::ModifierKeys buttons)
        {
            if (auto* peer = component.getPeer())
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                        local,
                                        buttons,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation,
                                        juce::Time::currentTimeMillis());
        }

    private:
        juce::Component& component;
    };

    /** 100 by 100, transparent, with a red marker standing up from the centre and a
        blue one to its right, so that any rotation or mirroring shows. */
    juce::Image makeMarkerFace (int size = 100, juce::Colour background = juce::Colours::transparentBlack)
    {
        juce::Image face (juce::Image::ARGB, size, size, true);
        juce::Graphics g (face);
        g.fillAll (background);
        const float unit = (float) size / 100.0f;
        g.setColour (red);
        // The red rect spans x 45..55 and y 5..20, so its centre (50, 12.5) lies 37.5 above the
        // face centre. The blue rect's centre (87.5, 50) lies 37.5 to the right. The polar probes
        // use this radius.
        g.fillRect (juce::Rectangle<float> (45.0f, 5.0f, 10.0f, 15.0f) * unit);
        g.setColour (blue);
        g.fillRect (juce::Rectangle<float> (80.0f, 45.0f, 15.0f, 10.0f) * unit);
        return face;
    }

    struct LabKnob : ::testing::Test
    {
        LabKnob()
        {
            knob.setRange (0.0, 1.0);
            knob.knobImage = makeMarkerFace();
            knob.setBounds (0, 0, 100, 100);
        }

        ValveSlider knob;
    };

    struct StudioKnob : ::testing::Test
    {
        StudioKnob()
        {
            knob.setRange (0.0, 1.0);
            knob.studioStyle = true;
            knob.setBounds (0, 0, 400, 400);
        }

        // R = 0.46 x 400; the track and the value arc run at 0.74 R.
        const juce::Point<float> centre { 200.0f, 200.0f };
        const float radius = 184.0f;
        const float arcRadius = 0.74f * radius;
        ValveSlider knob;
    };
}

TEST (ValveSliderSetup, IsAVerticalDragKnobWithoutTextBox)
{
    ValveSlider knob;
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.getNumChildComponents(), 0);

    const auto rotary = knob.getRotaryParameters();
    // 2.443461 radians is 140 degrees, so the sweep leaves an 80-degree gap at the bottom.
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, -2.443461f);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.443461f);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_FALSE (knob.studioStyle);
    EXPECT_FALSE (knob.knobImage.isValid());
}

TEST (ValveSliderDrag, TwoHundredTwentyPixelsCoverTheWholeRange)
{
    struct Case
    {
        double rangeStart, rangeEnd;
        float dragUp;
        double expectedProportion;
    };
    const Case cases[] = {
        { 0.0, 1.0, 110.0f, 0.5 },
        { 0.0, 1.0, 219.0f, 219.0 / 220.0 },
        { 0.0, 1.0, 220.0f, 1.0 },
        { 0.0, 1.0, 400.0f, 1.0 },
        { 1.0, 8.0, 220.0f, 1.0 },
        { 1.0, 8.0, 55.0f, 0.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rangeStart) + ".." + juce::String (c.rangeEnd) + " dragged up " + juce::String (c.dragUp));
        ValveSlider knob;
        knob.setRange (c.rangeStart, c.rangeEnd);
        knob.setValue (c.rangeStart);
        knob.setSize (100, 100);

        ScopedWindow window (knob);
        const juce::Point<float> start { 50.0f, 50.0f };
        // Hovering at the start with no buttons first means the next event, the only change being
        // the left button, is a press at that spot.
        window.moveMouse (start, {});
        window.moveMouse (start, juce::ModifierKeys::leftButtonModifier);
        // The drag is fed in 10-pixel steps and then lands exactly on dragUp, so the final
        // position never depends on the step size.
        for (float step = 10.0f; step < c.dragUp; step += 10.0f)
            window.moveMouse (start.translated (0.0f, -step), juce::ModifierKeys::leftButtonModifier);
        // The last move with the button down sets the value. The release that follows must leave
        // it unchanged.
        window.moveMouse (start.translated (0.0f, -c.dragUp), juce::ModifierKeys::leftButtonModifier);
        window.moveMouse (start.translated (0.0f, -c.dragUp), {});

        EXPECT_NEAR (knob.valueToProportionOfLength (knob.getValue()), c.expectedProportion, 1.0e-6);
    }
}

TEST (ValveSliderDrag, DraggingDownFromTheTopReachesTheBottom)
{
    ValveSlider knob;
    knob.setRange (0.0, 1.0);
    knob.setValue (1.0);
    knob.setSize (100, 100);

    ScopedWindow window (knob);
    window.moveMouse ({ 50.0f, 50.0f }, juce::ModifierKeys::leftButtonModifier);
    // Starting from the top, 110 pixels down is half of 220, so the value falls to 0.5. Another
    // 110 pixels reaches 0.
    window.moveMouse ({ 50.0f, 160.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NEAR (knob.getValue(), 0.5, 1.0e-6);
    window.moveMouse ({ 50.0f, 270.0f }, juce::ModifierKeys::leftButtonModifier);
    window.moveMouse ({ 50.0f, 270.0f }, {});
    EXPECT_NEAR (knob.getValue(), 0.0, 1.0e-6);
}

TEST_F (LabKnob, FaceTurnsWithTheValueAboutTheCentre)
{
    struct Case
    {
        double value;
        float degrees;
    };
    // Minimum: 140 degrees anticlockwise (marker lower left); middle: upright; maximum: lower right.
    const Case cases[] = { { 0.0, -140.0f }, { 0.5, 0.0f }, { 1.0, 140.0f }, { 0.25, -70.0f } };

    const juce::Point<float> centre { 50.0f, 50.0f };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("value " + juce::String (c.value));
        knob.setValue (c.value);
        const auto image = render (knob);

        const auto redMarker = pixelAt (image, polar (centre, 37.5f, c.degrees));
        const auto blueMarker = pixelAt (image, polar (centre, 37.5f, c.degrees + 90.0f));
        // The marker is expected at alpha 247, which is the non-hovered opacity of 0.97 times 255,
        // give or take the tolerance.
        EXPECT_TRUE (coloursMatch (redMarker, red.withAlpha ((juce::uint8) 247), 4));
        EXPECT_TRUE (coloursMatch (blueMarker, blue.withAlpha ((juce::uint8) 247), 4));

        // Where the marker would be if the face turned the other way, or not at all, nothing is drawn.
        if (c.degrees != 0.0f)
        {
            // A face mirrored, or left unrotated, would put red at these spots. Both must stay
            // empty.
            EXPECT_EQ (pixelAt (image, polar (centre, 37.5f, -c.degrees)).getAlpha(), 0);
            EXPECT_EQ (pixelAt (image, polar (centre, 37.5f, 0.0f)).getAlpha(), 0);
        }
        // The spot opposite the red marker catches a face rotated by 180 degrees.
        EXPECT_EQ (pixelAt (image, polar (centre, 37.5f, c.degrees + 180.0f)).getAlpha(), 0);
    }
}

TEST_F (LabKnob, FaceFitsTheShorterSideAndIsCentred)
{
    struct Case
    {
        int width, height, faceSize;
    };
    // The last case uses a 300-pixel face in a 60-pixel knob, so the image must be scaled down as
    // well as up.
    const Case cases[] = { { 200, 100, 100 }, { 100, 200, 100 }, { 100, 100, 50 }, { 60, 60, 300 } };

    knob.setValue (0.5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " face " + juce::String (c.faceSize));
        // A green background makes the whole face opaque, so its edges show up in the alpha
        // channel.
        knob.knobImage = makeMarkerFace (c.faceSize, juce::Colours::green);
        knob.setSize (c.width, c.height);
        const auto image = render (knob);

        const float side = (float) juce::jmin (c.width, c.height);
        const juce::Point<float> centre { (float) c.width * 0.5f, (float) c.height * 0.5f };
        // The markers sit at 0.375 of the side from the centre, the 37.5-of-100 position scaled.
        // For 200 by 100 that is 37.5 pixels from (100, 50).
        EXPECT_EQ (pixelAt (image, centre.translated (0.0f, -0.375f * side)).getRed(), 255);
        EXPECT_EQ (pixelAt (image, centre.translated (0.375f * side, 0.0f)).getBlue(), 255);

        // The face fills a centred square of the shorter side: opaque just inside its
        // edges, nothing just outside them along the longer side.
        const juce::Point<float> alongLonger = c.width > c.height ? juce::Point<float> { 1.0f, 0.0f }
                                                                  : juce::Point<float> { 0.0f, 1.0f };
        for (const float sign : { -1.0f, 1.0f })
        {
            // Two pixels inside each edge along the longer axis, the scaled face must be almost
            // fully opaque.
            EXPECT_GT (pixelAt (image, centre + alongLonger * sign * (0.5f * side - 2.0f)).getAlpha(), 240);
            if (c.width != c.height)
            {
                // Square knobs have no margin, so only non-square sizes are checked for empty
                // space just outside the face.
                EXPECT_EQ (pixelAt (image, centre + alongLonger * sign * (0.5f * side + 2.0f)).getAlpha(), 0);
            }
        }
    }
}

TEST_F (LabKnob, HoverRaisesOpacityFromPoint97ToFull)
{
    knob.setValue (0.5);
    // This is the centre of the red marker when the knob is at its middle value and the face is
    // upright.
    const juce::Point<float> marker { 50.0f, 12.5f };

    EXPECT_NEAR (pixelAt (render (knob), marker).getAlpha(), 247, 1);

    ScopedWindow window (knob);
    window.moveMouse ({ 50.0f, 50.0f }, {});
    // Asserted rather than expected, because the pixel checks below mean nothing if the hover
    // state did not change.
    ASSERT_TRUE (knob.isMouseOverOrDragging());
    EXPECT_EQ (pixelAt (render (knob), marker).getAlpha(), 255);

    window.moveMouse ({ -50.0f, -50.0f }, {});
    ASSERT_FALSE (knob.isMouseOverOrDragging());
    EXPECT_NEAR (pixelAt (render (knob), marker).getAlpha(), 247, 1);
}

TEST_F (LabKnob, WithoutAnImageNothingIsDrawnAndTheKnobStillDrags)
{
    knob.knobImage = {};
    knob.setValue (0.0);
    const auto image = render (knob);
    // Every third pixel in each direction is sampled to keep the check cheap while still covering
    // the whole area.
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    ScopedWindow window (knob);
    window.moveMouse ({ 50.0f, 50.0f }, juce::ModifierKeys::leftButtonModifier);
    // Moving 110 pixels up from the minimum is half of 220, so the value reaches 0.5 even though
    // nothing is painted.
    window.moveMouse ({ 50.0f, -60.0f }, juce::ModifierKeys::leftButtonModifier);
    window.moveMouse ({ 50.0f, -60.0f }, {});
    EXPECT_NEAR (knob.getValue(), 0.5, 1.0e-6);
}

TEST_F (StudioKnob, DrawsDiscRingTrackArcAndPointerWhereTheyBelong)
{
    knob.setValue (0.5);
    const auto image = render (knob);
    const auto track = over (body, lime, 0.12f);
    // The core of the arc stacks three passes over the track: lime at 0.2, lime at 0.55, then
    // highlight at 0.92.
    const auto fullArc = over (over (over (track, lime, 0.2f), lime, 0.55f), highlight, 0.92f);

    EXPECT_TRUE (coloursMatch (pixelAt (image, centre), body));
    // The ring lies just inside the disc's edge.
    EXPECT_TRUE (coloursMatch (pixelAt (image, polar (centre, 0.98f * radius, 180.0f)), over (body, lime, 0.22f)));
    // The 80-degree gap at the bottom has no track.
    EXPECT_TRUE (coloursMatch (pixelAt (image, polar (centre, arcRadius, 180.0f)), body));
    // At the middle the arc covers the left half of the sweep; the right half shows the bare track.
    EXPECT_TRUE (coloursMatch (pixelAt (image, polar (centre, arcRadius, -90.0f)), fullArc));
    // -130 degrees is just inside the -140 start of the sweep, so the arc must run from the start
    // and not only near the pointer.
    EXPECT_TRUE (coloursMatch (pixelAt (image, polar (centre, arcRadius, -130.0f)), fullArc));
    // At value 0.5 the arc ends at 0 degrees, so 90 degrees on the right shows only the track.
    EXPECT_TRUE (coloursMatch (pixelAt (image, polar (centre, arcRadius, 90.0f)), track));
    // The pointer dot points straight up at the end of the arc.
    EXPECT_TRUE (coloursMatch (pixelAt (image, polar (centre, arcRadius, 0.0f)), highlight));
    // Outside the disc nothing is drawn.
    EXPECT_EQ (pixelAt (image, { 2.0f, 2.0f }).getAlpha(), 0);
    // 45 degrees is checked just beyond R as well as at the corner, so a disc drawn even slightly
    // too large would fail.
    EXPECT_EQ (pixelAt (image, polar (centre, radius + 3.0f, 45.0f)).getAlpha(), 0);
}

TEST_F (StudioKnob, PointerFollowsTheValueAndTheArcHasNoLengthAtTheMinimum)
{
    const auto track = over (body, lime, 0.12f);

    struct Case
    {
        double value;
        float degrees;
        bool mirrorIsOffTheArc;
    };
    // At 1.0 the mirror position, -140, is the start of the arc and is covered, so that case skips
    // the mirror checks.
    const Case cases[] = { { 0.0, -140.0f, true }, { 1.0, 140.0f, false }, { 0.25, -70.0f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("value " + juce::String (c.value));
        knob.setValue (c.value);
        const auto image = render (knob);
        const auto pointer = polar (centre, arcRadius, c.degrees);
        EXPECT_TRUE (coloursMatch (pixelAt (image, pointer), highlight));
        // Just inside the glow, off the track: lime at 0.45 over the disc.
        EXPECT_TRUE (coloursMatch (pixelAt (image, polar (centre, arcRadius - 0.185f * radius, c.degrees)), over (body, lime, 0.45f)));
        // The mirror position carries neither pointer nor arc.
        if (c.mirrorIsOffTheArc)
        {
            EXPECT_TRUE (coloursMatch (pixelAt (image, polar (centre, arcRadius, -c.degrees)), track));
            // The arc stops at the pointer: a little further along only the track shows.
            EXPECT_TRUE (coloursMatch (pixelAt (image, polar (centre, arcRadius, c.degrees + 35.0f)), track));
        }
    }

    knob.setValue (0.0);
    const auto image = render (knob);
    // At the minimum the arc has no length, so both the middle of the left half and the top show
    // the bare track.
    EXPECT_TRUE (coloursMatch (pixelAt (image, polar (centre, arcRadius, -90.0f)), track));
    EXPECT_TRUE (coloursMatch (pixelAt (image, polar (centre, arcRadius, 0.0f)), track));
}

TEST_F (StudioKnob, HoverBrightensRingAndArcButNotTheGlow)
{
    knob.setValue (1.0);
    // 0.13 R outside the arc radius only the widest, first pass reaches. At 0.08 R the second pass
    // adds to it, and the core gets all three.
    const auto outerGlowPoint = polar (centre, arcRadius + 0.13f * radius, 0.0f); // only pass 1 reaches here
    const auto middlePoint = polar (centre, arcRadius + 0.08f * radius, 0.0f);    // passes 1 and 2, off the track
    const auto corePoint = polar (centre, arcRadius, 0.0f);
    const auto ringPoint = polar (centre, 0.98f * radius, 180.0f);
    // At value 1.0 the pointer is at 140 degrees, so this point is inside the glow at the pointer,
    // which hover must leave at 0.45.
    const auto glowPoint = polar (centre, arcRadius - 0.185f * radius, 140.0f);
    const auto track = over (body, lime, 0.12f);

    struct Case
    {
        bool hovered;
        float ring, pass1, pass2, pass3;
    };
    // Hover raises the ring from 0.22 to 0.4 and the three arc passes from 0.2, 0.55 and 0.92 to
    // 0.3, 0.7 and 1.0.
    const Case cases[] = { { false, 0.22f, 0.2f, 0.55f, 0.92f }, { true, 0.4f, 0.3f, 0.7f, 1.0f } };

    ScopedWindow window (knob);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hovered ? "hovered" : "not hovered");
        // The window stays open across both cases, so each case sets the hover state itself before
        // rendering.
        window.moveMouse (c.hovered ? centre : juce::Point<float> { -50.0f, -50.0f }, {});
        ASSERT_EQ (knob.isMouseOverOrDragging(), c.hovered);
        const auto image = render (knob);

        EXPECT_TRUE (coloursMatch (pixelAt (image, ringPoint), over (body, lime, c.ring)));
        EXPECT_TRUE (coloursMatch (pixelAt (image, outerGlowPoint), over (body, lime, c.pass1)));
        EXPECT_TRUE (coloursMatch (pixelAt (image, middlePoint), over (over (body, lime, c.pass1), lime, c.pass2)));
        EXPECT_TRUE (coloursMatch (pixelAt (image, corePoint),
                                   over (over (over (track, lime, c.pass1), lime, c.pass2), highlight, c.pass3)));
        EXPECT_TRUE (coloursMatch (pixelAt (image, glowPoint), over (body, lime, 0.45f)));
    }
}

TEST_F (StudioKnob, ScalesWithTheShorterSideAndStaysCentred)
{
    knob.setValue (0.5);
    knob.setSize (600, 200);
    const auto image = render (knob);
    const juce::Point<float> middle { 300.0f, 100.0f };
    // The shorter side is 200, so R = 0.46 times 200 = 92, centred at (300, 100) rather than at
    // the corner.
    const float r = 92.0f;

    EXPECT_TRUE (coloursMatch (pixelAt (image, middle), body));
    EXPECT_TRUE (coloursMatch (pixelAt (image, polar (middle, 0.74f * r, 0.0f)), highlight));
    EXPECT_EQ (pixelAt (image, middle.translated (-r - 3.0f, 0.0f)).getAlpha(), 0);
    EXPECT_EQ (pixelAt (image, middle.translated (r + 3.0f, 0.0f)).getAlpha(), 0);
    // Three pixels inside the left edge of the disc must be nearly opaque. Three pixels beyond
    // either edge must be empty.
    EXPECT_GT (pixelAt (image, middle.translated (-r + 3.0f, 0.0f)).getAlpha(), 250);
}

TEST_F (StudioKnob, SwitchingStyleKeepsValueAndImage)
{
    knob.setValue (0.3);
    knob.knobImage = makeMarkerFace();
    const auto imageBefore = knob.knobImage;

    const auto studio = render (knob);
    knob.studioStyle = false;
    const auto lab = render (knob);

    EXPECT_DOUBLE_EQ (knob.getValue(), 0.3);
    // Switching style must leave knobImage equal to the image held before, not a replacement.
    EXPECT_EQ (knob.knobImage, imageBefore);
    EXPECT_TRUE (coloursMatch (pixelAt (studio, centre), body));
    // The lab render uses the marker face, whose middle is transparent. Its centre pixel therefore
    // shows whether the studio disc is still being drawn.
    EXPECT_EQ (pixelAt (lab, centre).getAlpha(), 0); // the marker face is transparent in its middle
}

TEST (ValveSliderSize, ZeroSizedKnobDrawsNothingInEitherStyle)
{
    // No size is ever set, so the knob stays 0 by 0 while painting into a 20 by 20 image. Every
    // pixel must stay clear in both styles.
    ValveSlider knob;
    knob.knobImage = makeMarkerFace();
    for (const bool studio : { false, true })
    {
        knob.studioStyle = studio;
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        knob.paint (g);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
    }
}
