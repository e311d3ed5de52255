// The editor repaints only what moves on an animation tick, and the whole editor
// when something it shows changes. The window must then show after every step
// exactly what a repaint of the whole window would: a sequence of ticks and
// changes is played into an editor in a window that repaints only the areas asked
// for, and after each step that window is compared with a fresh whole picture.

#include "support/EditorRendering.h"
#include "support/GuiTestSupport.h"
#include "support/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

using namespace EditorRendering;

namespace
{
    constexpr int tolerance = 2;

    struct WindowCase
    {
        bool studio;
        int width, height;
        float pixelScale;
    };

    std::ostream& operator<< (std::ostream& os, const WindowCase& c)
    {
        return os << (c.studio ? "Studio" : "Lab") << " " << c.width << "x" << c.height << " at scale " << c.pixelScale;
    }

    class IncrementalRepaint : public ::testing::TestWithParam<WindowCase>
    {
    protected:
        void SetUp() override
        {
            GuiTestSupport::prepareDisplay();
            const auto& c = GetParam();
            editorUnderTest = std::make_unique<EditorUnderTest> (c.studio);
            auto& processor = editorUnderTest->processor;
            set (ParameterIds::morbel, 5.0f);
            set (ParameterIds::detune, 0.45f);
            set (ParameterIds::span, 0.6f);
            set (ParameterIds::mix, 0.55f);
            set (ParameterIds::drive, 0.4f);
            set (ParameterIds::drift, 0.35f);
            set (ParameterIds::animate, 1.0f);
            processor.engine.outputLevel.store (0.4f);

            editor().setSize (c.width, c.height);
            window = std::make_unique<RepaintRecorder> (editor(), c.pixelScale);
            settle();
            window->paintPending();
        }

        void TearDown() override
        {
            window.reset();
            GuiTestSupport::closeEverything();
            editorUnderTest.reset();
        }

        HalcyneAudioProcessorEditor& editor() { return *editorUnderTest->editor; }
        HalcyneAudioProcessor& processor() { return editorUnderTest->processor; }
        void set (const char* id, float value) { editorUnderTest->set (id, value); }

        /** Lets what was posted to the message thread (folded parameter changes) run. */
        static void settle() { GuiTestSupport::pump (30); }

        /** One tick of the animation clock, with the engine's level moved before it
            as the audio thread would. */
        void tick (float outputLevel)
        {
            processor().engine.outputLevel.store (outputLevel);
            EditorTestAccess::timerCallback (editor());
        }

        /** Repaints what is pending and compares the window with a whole repaint. */
        void expectWindowShowsWholePicture (const juce::String& step)
        {
            settle();
            window->paintPending();
            const auto whole = window->paintWhole();
            EXPECT_LE (maxChannelDifference (window->getScreen(), whole), tolerance) << GetParam() << ", after " << step;
        }

        void ticks (int count, const juce::String& step)
        {
            for (int i = 0; i < count; ++i)
            {
                tick (0.2f + 0.13f * (float) (i % 5));
                expectWindowShowsWholePicture (step + " tick " + juce::String (i + 1));
            }
        }

        std::unique_ptr<EditorUnderTest> editorUnderTest;
        std::unique_ptr<RepaintRecorder> window;
    };
}

TEST_P (IncrementalRepaint, EveryTickShowsWhatAWholeRepaintWould)
{
    ticks (8, "animating");

    // A tick repaints far less than the window in either skin.
    tick (0.5f);
    const auto& pending = window->getPendingArea();
    const auto screenArea = (double) window->getScreen().getWidth() * window->getScreen().getHeight();
    double pendingArea = 0;
    for (const auto& r : pending)
        pendingArea += (double) r.getWidth() * r.getHeight();
    EXPECT_GT (pendingArea, 0.0);
    EXPECT_LT (pendingArea, 0.4 * screenArea) << GetParam();
    expectWindowShowsWholePicture ("a measured tick");
}

TEST_P (IncrementalRepaint, ParameterChangesFromAnyThreadShowAtOnceWithAnimationOnOrOff)
{
    for (const bool animate : { true, false })
    {
        const juce::String mode = animate ? "animating, " : "still, ";
        set (ParameterIds::animate, animate ? 1.0f : 0.0f);
        expectWindowShowsWholePicture (mode + "animation switched from outside");

        // From the message thread: a knob turned by the user, then values set by a host.
        EditorTestAccess::knob (editor(), ParameterIds::detune)->setValue (animate ? 0.8 : 0.15);
        expectWindowShowsWholePicture (mode + "a knob turned");
        set (ParameterIds::span, animate ? 0.1f : 0.95f);
        set (ParameterIds::valve, animate ? 0.7f : 0.2f);
        expectWindowShowsWholePicture (mode + "span and valve set");
        if (animate)
            ticks (2, mode + "after the change");

        // From another thread, as a host's automation or a restored state does: freeze
        // alone (no knob shows it), then knob values.
        const auto fromAnotherThread = [] (std::function<void()> change)
        {
            std::thread host (std::move (change));
            host.join();
        };
        fromAnotherThread ([this, animate] { set (ParameterIds::freeze, animate ? 1.0f : 0.0f); });
        expectWindowShowsWholePicture (mode + "freeze set from another thread");
        fromAnotherThread ([this, animate]
        {
            for (const auto* id : { "width", "mix", "drive", "drift" })
                set (id, animate ? 0.9f : 0.05f);
            set (ParameterIds::morbel, animate ? 7.0f : 1.0f);
        });
        expectWindowShowsWholePicture (mode + "values set from another thread");
        if (animate)
            ticks (2, mode + "after the other thread");
    }
}

TEST_P (IncrementalRepaint, PresetsTheUpdateDotTheTourAndASkinChangeShowAtOnce)
{
    EditorTestAccess::handlePresetMenuResult (editor(), 1 + 3, {});
    expectWindowShowsWholePicture ("a factory program chosen from the menu");
    ticks (2, "after the program");

    processor().setCurrentProgram (7);
    expectWindowShowsWholePicture ("a program set by a host");

    // A user preset of the same values: only the name changes.
    ASSERT_TRUE (processor().saveUserPreset ("SAME VALUES"));
    // Other tests in the same process may have left presets of their own.
    const auto userPresets = processor().getUserPresetFiles();
    const auto index = std::find_if (userPresets.begin(), userPresets.end(),
                                     [] (const juce::File& f) { return f.getFileNameWithoutExtension() == "SAME VALUES"; })
                       - userPresets.begin();
    ASSERT_LT (index, userPresets.size());
    EditorTestAccess::handlePresetMenuResult (editor(), 1000 + (int) index, userPresets);
    expectWindowShowsWholePicture ("a user preset loaded");

    EditorTestAccess::showUpdateResult (editor(), "99.0.0", false);
    expectWindowShowsWholePicture ("the update dot lit");
    ticks (2, "with the update dot");

    editor().showTour (true);
    expectWindowShowsWholePicture ("the tour shown");
    ticks (2, "under the tour");
    auto& tour = EditorTestAccess::tourOverlay (editor());
    tour.nextStep();
    expectWindowShowsWholePicture ("the tour's next step");
    tour.finish();
    expectWindowShowsWholePicture ("the tour finished");

    // The other skin, chosen from outside the editor, then through the editor.
    set (ParameterIds::studio, GetParam().studio ? 0.0f : 1.0f);
    expectWindowShowsWholePicture ("the skin switched from outside");
    ticks (3, "in the other skin");
    EditorTestAccess::handleOptionsMenuResult (editor(), 3);
    expectWindowShowsWholePicture ("the skin switched back from the menu");
    ticks (2, "back in the first skin");
}

TEST_P (IncrementalRepaint, APresetNameChangedFromOutsideShowsWithAnimationOnOrOff)
{
    // A program and a user preset whose values equal the current ones, chosen by a
    // host or by code: the name changes, no parameter does.
    processor().setCurrentProgram (5);
    expectWindowShowsWholePicture ("program 5 selected by a host");

    for (const bool animate : { true, false })
    {
        const juce::String mode = animate ? "animating, " : "still, ";
        set (ParameterIds::animate, animate ? 1.0f : 0.0f);
        expectWindowShowsWholePicture (mode + "animation switched from outside");

        const juce::String name = animate ? "SAME WHILE ANIMATING" : "SAME WHILE STILL";
        ASSERT_TRUE (processor().saveUserPreset (name));
        ASSERT_TRUE (processor().loadUserPreset (processor().getPresetFolder().getChildFile (name + ".xml")));
        ASSERT_EQ (processor().getCurrentPresetName(), name);
        expectWindowShowsWholePicture (mode + "a user preset of the same values loaded by a host");
        if (animate)
            ticks (2, mode + "after the user preset");

        processor().setCurrentProgram (5);
        expectWindowShowsWholePicture (mode + "the same program selected again by a host");
        if (animate)
            ticks (2, mode + "after the program");
    }
}

TEST_P (IncrementalRepaint, AResizedWindowShowsTheWholePictureAtItsNewSize)
{
    const auto& c = GetParam();
    window->setSize (c.width * 3 / 4, c.height * 3 / 4);
    expectWindowShowsWholePicture ("shrinking the window");
    ticks (2, "at the smaller size");
    window->setSize (c.width, c.height);
    expectWindowShowsWholePicture ("growing the window back");
    ticks (2, "at the first size");
}

INSTANTIATE_TEST_SUITE_P (SkinsSizesAndScales, IncrementalRepaint,
                          ::testing::Values (WindowCase { false, 1086, 814, 1.0f },
                                             WindowCase { true, 1086, 814, 1.0f },
                                             WindowCase { false, 723, 542, 2.0f },
                                             WindowCase { true, 723, 542, 2.0f },
                                             WindowCase { false, 1301, 977, 1.25f },
                                             WindowCase { true, 1376, 1032, 1.5f }),
                          [] (const auto& testInfo)
                          {
                              const auto& c = testInfo.param;
                              return std::string (c.studio ? "Studio" : "Lab") + "_" + std::to_string (c.width) + "x"
                                     + std::to_string (c.height) + "_scale" + std::to_string ((int) (c.pixelScale * 100));
                          });
