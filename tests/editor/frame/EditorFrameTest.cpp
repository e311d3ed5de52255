/*
 * Checks the plugin editor built on a HalcyneAudioProcessor. It covers the opening size and aspect
 * lock, the attachment and placement of every knob in both skins at several sizes, the queries
 * that read parameters, the animation clock with its 30 Hz timer, and how the editor follows skin
 * and animation changes made off the message thread. EditorFixture builds a fresh processor and
 * editor for each test, and EditorTestAccess reaches the editor's private state. Outside changes
 * are checked only after pumpMessages has run the dispatch loop. The last tests cover
 * ParameterWatcher on its own and cropToOpaqueSquare on synthetic images.
 */
#include "support/EditorTestAccess.h"

#include "HalcyneAudioProcessor.h"
#include "ParameterWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
    // Takes a normalised value in 0 to 1, not the parameter's own units; id must name a parameter
    // of processor.parameters.
    void setParameter (HalcyneAudioProcessor& processor, const char* id, float normalisedValue)
    {
        // setValueNotifyingHost calls the parameter's listeners on the calling thread, so a call
        // from another thread fires them there too.
        processor.parameters.getParameter (id)->setValueNotifyingHost (normalisedValue);
    }

    void pumpMessages (int milliseconds = 50)
    {
        // Runs queued messages and timers on this thread for the given time, which is how anything
        // the editor or a watcher posted gets delivered inside a test.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Where placeKnob puts a knob: a square of min(sx, sy) x 2r on the scaled centre. */
    juce::Rectangle<int> expectedKnobBounds (KnobGeometry circle, int width, int height)
    {
        // 1448 x 1086 is the reference size: there both scales are 1 and a knob is its circle's
        // own square of side 2r.
        const float sx = (float) width / 1448.0f;
        const float sy = (float) height / 1086.0f;
        // The smaller scale sets the side, so the knob stays square when the window is not 4:3; at
        // 1448 x 800, sx is 1 but sy is about 0.737, so a 238-pixel circle gets side 175.
        const float side = juce::jmin (sx, sy) * 2.0f * circle.r;
        // Each centre is scaled on its own axis and then offset by half the side; in the 724 x 543
        // case below, a top of 387.5 becomes 388.
        return { juce::roundToInt (circle.cx * sx - side * 0.5f), juce::roundToInt (circle.cy * sy - side * 0.5f),
                 juce::roundToInt (side), juce::roundToInt (side) };
    }

    /** A processor and its editor, built the way the stand-alone window builds them. */
    struct EditorFixture : ::testing::Test
    {
        // Each test gets a new editor on the processor that was built just before it.
        void SetUp() override { editor = std::make_unique<HalcyneAudioProcessorEditor> (processor); }

        void rebuildEditor()
        {
            // The old editor is destroyed before the new one is constructed, so only one editor of
            // the processor exists at any moment.
            editor.reset();
            editor = std::make_unique<HalcyneAudioProcessorEditor> (processor);
        }

        // The id is expected to be one of Access::knobIds, since the pointer found is
        // dereferenced.
        ValveSlider& knob (const char* id) { return *EditorTestAccess::knob (*editor, id); }

        // Declared before editor, so it is constructed first and destroyed last, after the editor
        // built on it.
        HalcyneAudioProcessor processor;
        std::unique_ptr<HalcyneAudioProcessorEditor> editor;
    };

    using Access = EditorTestAccess;
}

// 1086 x 814 is three quarters of the 1448 x 1086 reference, with the height rounded down from
// 814.5.
TEST_F (EditorFixture, OpensAt1086By814WithItsKnobsAttachedAndTheTourHidden)
{
    EXPECT_EQ (editor->getWidth(), 1086);
    EXPECT_EQ (editor->getHeight(), 814);
    EXPECT_TRUE (editor->isResizable());
    ASSERT_NE (editor->getConstrainer(), nullptr);
    EXPECT_DOUBLE_EQ (editor->getConstrainer()->getFixedAspectRatio(), 4.0 / 3.0);

    // A new editor has not ticked yet, and no update result has been shown.
    EXPECT_FLOAT_EQ (Access::animTime (*editor), 0.0f);
    EXPECT_FALSE (Access::updateAvailable (*editor));
    EXPECT_TRUE (Access::latestVersion (*editor).isEmpty());
    EXPECT_TRUE (Access::labBackground (*editor).isValid());
    EXPECT_TRUE (Access::studioBackground (*editor).isValid());
    EXPECT_TRUE (Access::freezePushedImage (*editor).isValid());

    // For each knob: shown as a direct child of the editor, with a face image and a parameter
    // attachment.
    for (const auto* id : Access::knobIds)
    {
        SCOPED_TRACE (id);
        auto& k = knob (id);
        EXPECT_TRUE (k.isVisible());
        EXPECT_EQ (k.getParentComponent(), editor.get());
        EXPECT_TRUE (k.knobImage.isValid());
        EXPECT_NE (Access::attachment (*editor, id), nullptr);

        // The attachment gives the knob its parameter's range and value.
        auto* parameter = processor.parameters.getParameter (id);
        // valueToProportionOfLength maps the slider value to 0 to 1, the same scale as the
        // parameter's normalised getValue, so the two can be compared directly.
        EXPECT_NEAR (k.valueToProportionOfLength (k.getValue()), parameter->getValue(), 1.0e-6);
        const auto range = processor.parameters.getParameterRange (id);
        EXPECT_DOUBLE_EQ (k.getMinimum(), range.start);
        EXPECT_DOUBLE_EQ (k.getMaximum(), range.end);
    }

    auto& tour = Access::tourOverlay (*editor);
    EXPECT_EQ (tour.getParentComponent(), editor.get());
    EXPECT_EQ (tour.getBounds(), editor->getLocalBounds());
    // Added after the knobs, so it lies above all of them.
    EXPECT_GT (editor->getIndexOfChildComponent (&tour), editor->getIndexOfChildComponent (&knob (ParameterIds::drift)));
}

TEST_F (EditorFixture, MovingAKnobSetsItsParameter)
{
    auto& k = knob (ParameterIds::mix);
    // sendNotificationSync runs the slider's listeners, the attachment among them, before
    // returning, so the parameter is already set on the next line.
    k.setValue (k.proportionOfLengthToValue (0.25), juce::sendNotificationSync);
    EXPECT_NEAR (processor.parameters.getParameter (ParameterIds::mix)->getValue(), 0.25f, 1.0e-3f);

    setParameter (processor, ParameterIds::detune, 0.75f);
    // The knob is read only after pumping, so an update the attachment delivers asynchronously has
    // arrived.
    pumpMessages();
    EXPECT_NEAR (knob (ParameterIds::detune).valueToProportionOfLength (knob (ParameterIds::detune).getValue()), 0.75, 1.0e-3);
}

TEST_F (EditorFixture, KnobsSitOnTheirCirclesAtEverySize)
{
    struct Case
    {
        int width, height;
        const char* id;
        juce::Rectangle<int> bounds;
    };
    // Bounds expected per size. At 1448 x 1086 morbel's 238-pixel square is its circle as laid
    // out; at 1086 x 814 the smaller scale, sy of about 0.7495, gives side 178; at 724 x 543 both
    // scales are exactly 0.5.
    const Case cases[] = {
        { 1086, 814, ParameterIds::morbel, { 452, 154, 178, 178 } },
        { 1086, 814, ParameterIds::detune, { 132, 581, 54, 54 } },
        { 1448, 1086, ParameterIds::morbel, { 602, 206, 238, 238 } },
        { 1448, 1086, ParameterIds::detune, { 176, 775, 72, 72 } },
        { 1448, 1086, ParameterIds::drift, { 1088, 773, 72, 72 } },
        { 724, 543, ParameterIds::detune, { 88, 388, 36, 36 } }, // top 387.5 rounds up
        { 1448, 800, ParameterIds::morbel, { 633, 152, 175, 175 } }, // squeezed: the height scale sets the side
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " " + c.id);
        editor->setSize (c.width, c.height);
        EXPECT_EQ (knob (c.id).getBounds(), c.bounds);
        // Every resize also stretches the tour overlay over the new local bounds.
        EXPECT_EQ (Access::tourOverlay (*editor).getBounds(), editor->getLocalBounds());
    }

    // Every knob of the Lab skin, at a size that is not 4:3.
    editor->setSize (1000, 900);
    // 1000 x 900 gives sx of about 0.691 and sy of about 0.829, so here the width scale sets every
    // side.
    for (const auto* id : Access::knobIds)
    {
        SCOPED_TRACE (id);
        const auto circle = Access::labLayout (*editor).findKnobGeometry (id);
        // Makes sure the Lab layout has a circle for this id before its geometry feeds the
        // expected bounds.
        ASSERT_GT (circle.r, 0.0f);
        EXPECT_EQ (knob (id).getBounds(), expectedKnobBounds (circle, 1000, 900));
        EXPECT_EQ (knob (id).getWidth(), knob (id).getHeight());
    }
}

TEST_F (EditorFixture, AKnobMissingFromTheLayoutGetsNoBounds)
{
    // A default SkinLayout has no knobs; placeKnob then empties the knob's bounds rather than
    // keeping the ones it was given at construction.
    SkinLayout empty;
    editor->placeKnob (knob (ParameterIds::span), ParameterIds::span, empty);
    EXPECT_EQ (knob (ParameterIds::span).getBounds(), juce::Rectangle<int>());

    // An id the Lab layout does not contain is treated the same way.
    editor->placeKnob (knob (ParameterIds::span), "no_such_knob", Access::labLayout (*editor));
    EXPECT_EQ (knob (ParameterIds::span).getBounds(), juce::Rectangle<int>());
}

TEST_F (EditorFixture, QueriesReadTheParameters)
{
    // Defaults: Lab skin and animation on, so the active layout is the Lab one by address and the
    // background is the Lab image.
    EXPECT_FALSE (editor->isStudioMode());
    EXPECT_TRUE (editor->isAnimationOn());
    EXPECT_EQ (&editor->getActiveLayout(), &Access::labLayout (*editor));
    EXPECT_EQ (editor->getActiveBackground(), Access::labBackground (*editor));

    // Checked without pumping, so the queries see a parameter change at once.
    setParameter (processor, ParameterIds::studio, 1.0f);
    setParameter (processor, ParameterIds::animate, 0.0f);
    EXPECT_TRUE (editor->isStudioMode());
    EXPECT_FALSE (editor->isAnimationOn());
    EXPECT_EQ (&editor->getActiveLayout(), &Access::studioLayout (*editor));
    EXPECT_EQ (editor->getActiveBackground(), Access::studioBackground (*editor));

    setParameter (processor, ParameterIds::morbel, 1.0f);
    // getParameterValue gives the parameter's own units: normalised 1 for morbel reads back as 8,
    // studio's 1 stays 1, and an unknown id reads as 0.
    EXPECT_FLOAT_EQ (editor->getParameterValue (ParameterIds::morbel), 8.0f);
    EXPECT_FLOAT_EQ (editor->getParameterValue (ParameterIds::studio), 1.0f);
    EXPECT_FLOAT_EQ (editor->getParameterValue ("no_such_parameter"), 0.0f);
}

TEST_F (EditorFixture, TimerRunsAt30HzWhileAnimationIsOnAndTheClockResumes)
{
    // Animation is on by default, so the editor starts with its timer running.
    ASSERT_TRUE (Access::isTimerRunning (*editor));
    // 33 ms is the whole-millisecond interval nearest to 1000 / 30.
    EXPECT_EQ (Access::timerInterval (*editor), 33);

    // Each callback adds a fixed 1/30 s, whatever time really passed, so three calls give 3/30.
    for (int i = 0; i < 3; ++i)
        Access::timerCallback (*editor);
    const float afterThreeTicks = Access::animTime (*editor);
    EXPECT_FLOAT_EQ (afterThreeTicks, 3.0f / 30.0f);

    setParameter (processor, ParameterIds::animate, 0.0f);
    // Called by hand here; it stops the timer when animate reads 0.
    editor->updateAnimationTimer();
    EXPECT_FALSE (Access::isTimerRunning (*editor));
    // 120 ms of pumping would hold about three ticks of a running timer, so an unchanged clock
    // shows the timer really stopped.
    pumpMessages (120);
    EXPECT_FLOAT_EQ (Access::animTime (*editor), afterThreeTicks);

    setParameter (processor, ParameterIds::animate, 1.0f);
    editor->updateAnimationTimer();
    EXPECT_TRUE (Access::isTimerRunning (*editor));
    // After a restart the clock counts on from the stored time; nothing resets it.
    Access::timerCallback (*editor);
    EXPECT_FLOAT_EQ (Access::animTime (*editor), afterThreeTicks + 1.0f / 30.0f);

    // The real timer ticks too.
    pumpMessages (200);
    EXPECT_GT (Access::animTime (*editor), afterThreeTicks + 1.0f / 30.0f);
}

TEST_F (EditorFixture, ClockWrapsToZeroAfterPassingOneMillionSeconds)
{
    auto& clock = Access::animTime (*editor);
    // One float step below a million; a tick lands exactly on it, which is not above it.
    clock = 999999.9375f;
    // Floats near a million are 0.0625 apart, so 999999.9375 + 1/30 rounds up to exactly 1000000,
    // which is not above the limit and stays.
    Access::timerCallback (*editor);
    EXPECT_EQ (clock, 1.0e6f);

    // 1000000 + 1/30 rounds to 1000000.0625, which is above a million, so the clock wraps to 0.
    Access::timerCallback (*editor);
    EXPECT_EQ (clock, 0.0f);

    // After wrapping, the clock counts on from 0.
    Access::timerCallback (*editor);
    EXPECT_FLOAT_EQ (clock, 1.0f / 30.0f);
}

TEST_F (EditorFixture, EditorBuiltWithAnimationOffHasNoTimer)
{
    setParameter (processor, ParameterIds::animate, 0.0f);
    // The new editor is built with animate already 0, so its constructor must not start the timer
    // at all.
    rebuildEditor();
    EXPECT_FALSE (Access::isTimerRunning (*editor));
    pumpMessages (120);
    EXPECT_FLOAT_EQ (Access::animTime (*editor), 0.0f);
}

// applyMode moves every knob onto the circle of the active skin's layout and sets its studioStyle
// flag.
TEST_F (EditorFixture, ApplyModeMovesAndRestylesEveryKnob)
{
    const auto& lab = Access::labLayout (*editor);
    const auto& studio = Access::studioLayout (*editor);

    const auto expectSkin = [&] (bool studioSkin)
    {
        for (const auto* id : Access::knobIds)
        {
            SCOPED_TRACE (juce::String (id) + (studioSkin ? " studio" : " lab"));
            const auto circle = (studioSkin ? studio : lab).findKnobGeometry (id);
            ASSERT_GT (circle.r, 0.0f);
            EXPECT_EQ (knob (id).studioStyle, studioSkin);
            // Uses the current size, so the same check still holds after the resize below.
            EXPECT_EQ (knob (id).getBounds(), expectedKnobBounds (circle, editor->getWidth(), editor->getHeight()));
        }
    };

    expectSkin (false);

    setParameter (processor, ParameterIds::studio, 1.0f);
    editor->applyMode();
    expectSkin (true);

    editor->setSize (1448, 1086);
    expectSkin (true);
    // Studio morbel at the reference size is a 228-pixel square; in the Lab skin it is 238.
    EXPECT_EQ (knob (ParameterIds::morbel).getBounds(), juce::Rectangle<int> (604, 177, 228, 228));

    setParameter (processor, ParameterIds::studio, 0.0f);
    editor->applyMode();
    expectSkin (false);
}

TEST_F (EditorFixture, EditorBuiltInStudioModeStartsWithStudioKnobs)
{
    setParameter (processor, ParameterIds::studio, 1.0f);
    rebuildEditor();
    for (const auto* id : Access::knobIds)
    {
        SCOPED_TRACE (id);
        EXPECT_TRUE (knob (id).studioStyle);
        EXPECT_EQ (knob (id).getBounds(),
                   expectedKnobBounds (Access::studioLayout (*editor).findKnobGeometry (id), 1086, 814));
    }
}

TEST_F (EditorFixture, FollowsASkinAndAnimationChangeFromOutside)
{
    // As a preset or a restored state would: from another thread, then from a state replace.
    std::thread ([this] {
        // Runs on a new thread that is joined, so both parameter callbacks fire off the message
        // thread before any check below.
        setParameter (processor, ParameterIds::studio, 1.0f);
        setParameter (processor, ParameterIds::animate, 0.0f);
    }).join();

    // Nothing happens inside the parameter callbacks themselves.
    EXPECT_FALSE (knob (ParameterIds::morbel).studioStyle);
    // Until the loop is pumped, the knobs keep the Lab style and the timer keeps running.
    EXPECT_TRUE (Access::isTimerRunning (*editor));

    pumpMessages();
    for (const auto* id : Access::knobIds)
    {
        SCOPED_TRACE (id);
        EXPECT_TRUE (knob (id).studioStyle);
        EXPECT_EQ (knob (id).getBounds(),
                   expectedKnobBounds (Access::studioLayout (*editor).findKnobGeometry (id), 1086, 814));
    }
    EXPECT_FALSE (Access::isTimerRunning (*editor));

    // Each child of the copied tree carries id and value properties; they are edited here, and
    // replaceState then loads the tree back as a restored state would.
    auto state = processor.parameters.copyState();
    for (auto child : state)
    {
        if (child.getProperty ("id") == ParameterIds::studio)
            child.setProperty ("value", 0.0f, nullptr);
        if (child.getProperty ("id") == ParameterIds::animate)
            child.setProperty ("value", 1.0f, nullptr);
    }
    processor.parameters.replaceState (state);
    pumpMessages();

    EXPECT_FALSE (editor->isStudioMode());
    for (const auto* id : Access::knobIds)
    {
        SCOPED_TRACE (id);
        EXPECT_FALSE (knob (id).studioStyle);
        EXPECT_EQ (knob (id).getBounds(),
                   expectedKnobBounds (Access::labLayout (*editor).findKnobGeometry (id), 1086, 814));
    }
    // With animate back at 1, the timer runs again.
    EXPECT_TRUE (Access::isTimerRunning (*editor));
}

TEST_F (EditorFixture, AnOutsideChangeStillPendingWhenTheEditorClosesIsDropped)
{
    setParameter (processor, ParameterIds::studio, 1.0f);
    // The editor is destroyed while the studio change is still pending, and the loop is pumped
    // only afterwards, with no editor left.
    editor.reset();
    pumpMessages();

    // The processor lives on and a new editor follows the parameter as usual.
    rebuildEditor();
    // The new editor takes the studio skin from the parameter when it is built.
    EXPECT_TRUE (knob (ParameterIds::morbel).studioStyle);
}

TEST (ParameterWatcher, FoldsChangesFromAnyThreadIntoOneCallOnTheMessageThread)
{
    HalcyneAudioProcessor processor;
    // Both are atomics because the callback's thread is what is under test; the flag starts true
    // and is cleared by any call that arrives off the message thread.
    std::atomic<int> calls { 0 };
    std::atomic<bool> calledOnMessageThread { true };
    ParameterWatcher watcher (processor.parameters, { ParameterIds::studio, ParameterIds::animate }, [&] {
        ++calls;
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            calledOnMessageThread = false;
    });

    std::thread ([&] {
        for (int i = 0; i < 20; ++i)
        {
            // 40 changes, alternating 0 and 1, all made from one other thread.
            setParameter (processor, ParameterIds::studio, (float) (i % 2));
            setParameter (processor, ParameterIds::animate, (float) (i % 2));
        }
    }).join();
    // No call is made on the setting thread itself.
    EXPECT_EQ (calls.load(), 0);

    pumpMessages();
    // All 40 changes fold into a single call once the message loop runs.
    EXPECT_EQ (calls.load(), 1);
    EXPECT_TRUE (calledOnMessageThread.load());

    // Other parameters are not watched.
    setParameter (processor, ParameterIds::morbel, 0.7f);
    setParameter (processor, ParameterIds::freeze, 1.0f);
    pumpMessages();
    // Changes to the unwatched morbel and freeze parameters add no call.
    EXPECT_EQ (calls.load(), 1);
}

TEST (ParameterWatcher, CallsNothingAfterItIsDestroyed)
{
    HalcyneAudioProcessor processor;
    int calls = 0;
    {
        // The change made while the watcher exists is still undelivered when it is destroyed; the
        // later change comes after it is gone.
        ParameterWatcher watcher (processor.parameters, { ParameterIds::studio }, [&] { ++calls; });
        setParameter (processor, ParameterIds::studio, 1.0f);
    }
    setParameter (processor, ParameterIds::studio, 0.0f);
    pumpMessages();
    // Neither change reaches the callback, even after pumping.
    EXPECT_EQ (calls, 0);
}

namespace
{
    /** An ARGB image of 395 by 389 whose pixels of alpha above 8 fill the given box;
        the rest carries alpha 8, which does not count as visible. */
    juce::Image makeFace (juce::Rectangle<int> visible)
    {
        juce::Image face (juce::Image::ARGB, 395, 389, true);
        // Alpha 8 everywhere first, then alpha 9 inside the box, so 9 is the lowest alpha counted
        // as visible and 8 is the highest that is not.
        face.clear (face.getBounds(), juce::Colours::white.withAlpha ((juce::uint8) 8));
        face.clear (visible, juce::Colours::white.withAlpha ((juce::uint8) 9));
        return face;
    }
}

TEST (CropToOpaqueSquare, CropsToTheSquareAroundTheVisiblePixels)
{
    struct Case
    {
        const char* name;
        juce::Image image;
        juce::Rectangle<int> expectedArea; // area of the source that the result shows
    };

    juce::Image noAlpha (juce::Image::RGB, 40, 30, true);
    juce::Image transparent (juce::Image::ARGB, 40, 30, true);
    juce::Image singlePixel (juce::Image::ARGB, 40, 30, true);
    singlePixel.setPixelAt (7, 20, juce::Colours::red);

    // First case: the box is 385 wide and 367 high, so the side is the larger 385, centred on the
    // box's rows at 11 + 183.5 - 192.5 = 2. Second: a visible width of 395 exceeds the image
    // height of 389, so the whole image comes back. Nothing visible, or no alpha channel, also
    // gives the whole image; one red pixel gives a 1 x 1 square.
    const Case cases[] = {
        { "visible columns 5-389, rows 11-377", makeFace ({ 5, 11, 385, 367 }), { 5, 2, 385, 385 } },
        { "visible everywhere across, rows 4-384", makeFace ({ 0, 4, 395, 381 }), { 0, 0, 395, 389 } },
        { "fully transparent", transparent, { 0, 0, 40, 30 } },
        { "alpha 8 everywhere", makeFace ({}), { 0, 0, 395, 389 } },
        { "no alpha channel", noAlpha, { 0, 0, 40, 30 } },
        { "one pixel", singlePixel, { 7, 20, 1, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto cropped = cropToOpaqueSquare (c.image);
        ASSERT_TRUE (cropped.isValid());
        // The result has the expected area's size, with its origin at 0.
        EXPECT_EQ (cropped.getBounds(), c.expectedArea.withZeroOrigin());

        // The result shows exactly that area of the source.
        for (const auto corner : { c.expectedArea.getTopLeft(), c.expectedArea.getBottomRight() - juce::Point<int> (1, 1) })
            EXPECT_EQ (cropped.getPixelAt (corner.x - c.expectedArea.getX(), corner.y - c.expectedArea.getY()),
                       c.image.getPixelAt (corner.x, corner.y));
    }

    // A null image gives a null result.
    EXPECT_FALSE (cropToOpaqueSquare (juce::Image()).isValid());
}
