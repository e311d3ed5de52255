/*
 * Exercises the editor's first-run tour and the bare TourOverlay: the editor's seven steps, where
 * the 360 by 160 card lands, how NEXT, BACK, SKIP TOUR and clicks outside the card move through
 * the steps, and when the seen flag is written. EditorTourTest deletes the flag before building
 * the editor, so the tour opens by itself. showTour (true) restarts at step one and reads targets
 * from the skin active at that moment. Finishing or skipping writes "seen" and hides the overlay.
 * Pixel tests paint the overlay over white and look for the dimming, the card fill and the accent
 * rings.
 */
#include "HalcyneAudioProcessor.h"
#include "HalcyneAudioProcessorEditor.h"
#include "TourOverlay.h"
#include "support/EditorTestAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
    using Rect = juce::Rectangle<int>;

    // Runs the message loop for 50 ms so queued callbacks, such as button clicks, are delivered
    // before the test checks state.
    void pumpMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    void click (juce::Button& button)
    {
        // triggerClick delivers the click asynchronously, so the pump is what makes it take
        // effect.
        button.triggerClick();
        pumpMessages();
    }

    juce::MouseEvent mouseDownAt (juce::Component& component, juce::Point<int> position,
                                  juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        const auto pos = position.toFloat();
        // The position serves as both the event position and the mouse-down position, with the
        // component as both event and originating component, one click and no drag. This lets
        // mouseDown be called directly without a window.
        return { juce::Desktop::getInstance().getMainMouseSource(), pos, buttons,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now, pos, now, 1, false };
    }

    bool homeIsTemporary()
    {
        // Tests run only when the home folder's name carries this prefix, which keeps the flag
        // they delete and write out of a real user's home.
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFileName().startsWith ("halcyne-test-home-");
    }

    void setParameter (HalcyneAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr);
        // The parameter takes a normalised 0..1 value, so the plain value is converted through the
        // parameter's own range first. An unknown id makes ASSERT_NE return from this helper, not
        // from the test.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Fresh editor at its initial size (1086 by 814, Lab skin) over a home without the seen flag. */
    class EditorTourTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Stops before the flag is deleted if the home is not the temporary one.
            ASSERT_TRUE (homeIsTemporary()) << "tests must never touch the real user's files";
            // With no flag, the editor's constructor opens the tour, and the tests start from that
            // state.
            TourOverlay::getSeenFlagFile().deleteFile();
            editor = std::make_unique<HalcyneAudioProcessorEditor> (processor);
        }

        void TearDown() override
        {
            // The editor is destroyed while the processor it was built on still exists. The flag
            // any test wrote is then removed, so the next test starts unseen.
            editor.reset();
            TourOverlay::getSeenFlagFile().deleteFile();
        }

        TourOverlay& tour() { return EditorTestAccess::tourOverlay (*editor); }

        void goToStep (int index)
        {
            // A forced show restarts at step one, so counting index NEXT steps from there lands on
            // the wanted step.
            editor->showTour (true);
            for (int i = 0; i < index; ++i)
                tour().nextStep();
            ASSERT_EQ (tour().currentStep, index);
        }

        // Declared before the editor, so it is built first and destroyed last.
        HalcyneAudioProcessor processor;
        std::unique_ptr<HalcyneAudioProcessorEditor> editor;
    };

    juce::String flagContent()
    {
        juce::MemoryBlock bytes;
        TourOverlay::getSeenFlagFile().loadFileAsData (bytes);
        // Reads raw bytes, so any leftover from an older, longer file would show up in the
        // comparison.
        return bytes.toString();
    }
}

//==============================================================================
TEST_F (EditorTourTest, FirstOpeningShowsStepOneWithCentredCard)
{
    ASSERT_EQ (editor->getWidth(), 1086);
    ASSERT_EQ (editor->getHeight(), 814);

    EXPECT_TRUE (tour().isVisible());
    EXPECT_EQ (tour().getBounds(), editor->getLocalBounds());
    ASSERT_EQ (tour().steps.size(), 7u);
    EXPECT_EQ (tour().currentStep, 0);
    // Centred: (1086 - 360) / 2 = 363 and (814 - 160) / 2 = 327.
    EXPECT_EQ (tour().card, Rect (363, 327, 360, 160));
    EXPECT_FALSE (tour().backButton.isEnabled());
    EXPECT_EQ (tour().nextButton.getButtonText(), "NEXT");
    EXPECT_TRUE (tour().steps[0].target.isEmpty());

    // Creating the editor writes no flag: only finishing or skipping does.
    EXPECT_FALSE (TourOverlay::getSeenFlagFile().exists());
}

TEST_F (EditorTourTest, StepsCarryTheirTextsInOrder)
{
    const char* const titles[] = { "Welcome to Halcyne", "MORBEL - the wall", "Presets", "Two skins",
                                   "FREEZE", "DRIVE & DRIFT", "MIX" };
    ASSERT_EQ (tour().steps.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ (tour().steps[i].title, titles[i]) << "step " << i + 1;

    EXPECT_EQ (tour().steps[0].body, "One knob makes a wall of sound. Here is the 20-second tour.");
    EXPECT_EQ (tour().steps[2].body, "Click the preset bar for instant finished sounds, or step with the < > arrows.");
    EXPECT_EQ (tour().steps[6].body, "Blend the wall against your dry signal. That is the whole plugin - enjoy!");
}

TEST_F (EditorTourTest, LabTargetsAndCardPlacementAtInitialSize)
{
    struct Case
    {
        int step;
        Rect target;
        juce::Point<int> cardOrigin;
    };

    // Card x is the target's centre less 180, kept 20 px inside the edges. The card goes 16 px
    // below the target, or 16 px above when the bottom margin leaves no room. Knob: 452 + 89 - 180
    // = 361 and 154 + 178 + 16 = 348. Preset bar: 765 + 16 + 160 passes 794, so the card goes
    // above at 731 - 16 - 160 = 555. Mode switch: 915 - 180 = 735 exceeds 1086 - 20 - 360 = 706.
    const Case cases[] = {
        { 0, {}, { 363, 327 } },                       // no target: centred
        { 1, { 452, 154, 178, 178 }, { 361, 348 } },   // main knob: card below it
        { 2, { 387, 731, 266, 34 }, { 340, 555 } },    // preset bar: no room below, card above
        { 3, { 862, 25, 107, 30 }, { 706, 71 } },      // mode switch: clamped to the right margin
        { 6, { 292, 711, 54, 54 }, { 139, 535 } },     // mix knob: card above
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("step " + std::to_string (c.step + 1));
        goToStep (c.step);
        EXPECT_EQ (tour().steps[(size_t) c.step].target, c.target);
        EXPECT_EQ (tour().card, Rect (c.cardOrigin.x, c.cardOrigin.y, 360, 160));
        // The three buttons sit in one row 120 px down the card, each 86 by 28, at card offsets
        // 12, 170 and 262.
        EXPECT_EQ (tour().skipButton.getBounds(), Rect (c.cardOrigin.x + 12, c.cardOrigin.y + 120, 86, 28));
        EXPECT_EQ (tour().backButton.getBounds(), Rect (c.cardOrigin.x + 170, c.cardOrigin.y + 120, 86, 28));
        EXPECT_EQ (tour().nextButton.getBounds(), Rect (c.cardOrigin.x + 262, c.cardOrigin.y + 120, 86, 28));
    }

    // The target rectangles are the controls' own: the main knob's ring frames the knob itself.
    EXPECT_EQ (tour().steps[1].target, EditorTestAccess::morbelKnob (*editor).getBounds());
}

TEST_F (EditorTourTest, TargetsFollowTheSkinActiveWhenTheTourStarts)
{
    // Copied, so the Lab targets remain available for comparison after the steps are rebuilt.
    const auto labTargets = tour().steps;

    setParameter (processor, ParameterIds::studio, 1.0f);
    editor->applyMode();
    // Targets are read when the tour starts, so the forced show after the switch picks up the
    // Studio rectangles.
    editor->showTour (true);

    const auto& studio = tour().steps;
    ASSERT_EQ (studio.size(), 7u);
    for (size_t i = 1; i < 7; ++i)
    {
        EXPECT_FALSE (studio[i].target.isEmpty()) << "step " << i + 1;
        // Every targeted step must point somewhere other than its Lab rectangle.
        EXPECT_NE (studio[i].target, labTargets[i].target) << "step " << i + 1;
    }
    // Studio main knob (718, 291, r 114) scaled by 0.75 and 814/1086.
    EXPECT_EQ (studio[1].target, Rect (453, 133, 171, 171));
    EXPECT_EQ (studio[1].target, EditorTestAccess::morbelKnob (*editor).getBounds());

    // A skin change while the tour shows moves neither the targets nor the card.
    tour().nextStep();
    const auto cardBefore = tour().card;
    // Switching back to Lab while the tour shows leaves the Studio rectangles in the steps, even
    // though the Lab knob sits elsewhere.
    setParameter (processor, ParameterIds::studio, 0.0f);
    editor->applyMode();
    EXPECT_EQ (tour().steps[1].target, Rect (453, 133, 171, 171));
    EXPECT_EQ (tour().card, cardBefore);
    EXPECT_TRUE (tour().isVisible());
}

TEST_F (EditorTourTest, TargetLookupGivesEmptyRectangleForUnknownIds)
{
    EXPECT_TRUE (editor->getTourTargetBounds ("visualizer").isEmpty()); // Studio-only component
    EXPECT_TRUE (editor->getTourTargetBounds ("Preset").isEmpty());     // ids are case-sensitive
    EXPECT_TRUE (editor->getTourTargetBounds ("").isEmpty());
    // The preset bar's Lab rectangle, the same as the preset step's target.
    EXPECT_EQ (editor->getTourTargetBounds ("preset"), Rect (387, 731, 266, 34));
}

//==============================================================================
TEST_F (EditorTourTest, BackIsDisabledOnStepOneAndReturnsOneStep)
{
    // BACK is disabled on step one, so this click changes nothing.
    click (tour().backButton);
    EXPECT_EQ (tour().currentStep, 0);
    EXPECT_FALSE (tour().backButton.isEnabled());

    click (tour().nextButton);
    EXPECT_EQ (tour().currentStep, 1);
    EXPECT_TRUE (tour().backButton.isEnabled());

    click (tour().nextButton);
    click (tour().backButton);
    EXPECT_EQ (tour().currentStep, 1);

    click (tour().backButton);
    EXPECT_EQ (tour().currentStep, 0);
    EXPECT_FALSE (tour().backButton.isEnabled());
    // Back on step one, the card returns to its centred place.
    EXPECT_EQ (tour().card, Rect (363, 327, 360, 160));
}

TEST_F (EditorTourTest, NextBecomesDoneOnLastStepAndDoneFinishes)
{
    // Five NEXT clicks reach index 5, the second-to-last step.
    for (int i = 0; i < 5; ++i)
        click (tour().nextButton);
    EXPECT_EQ (tour().currentStep, 5);
    EXPECT_EQ (tour().nextButton.getButtonText(), "NEXT");

    click (tour().nextButton);
    EXPECT_EQ (tour().currentStep, 6);
    EXPECT_EQ (tour().nextButton.getButtonText(), "DONE");
    EXPECT_TRUE (tour().isVisible());
    EXPECT_FALSE (TourOverlay::getSeenFlagFile().exists());

    // DONE hides the overlay but leaves currentStep at the last index, and the flag is written
    // only at this point.
    click (tour().nextButton);
    EXPECT_FALSE (tour().isVisible());
    EXPECT_EQ (tour().currentStep, 6);
    ASSERT_TRUE (TourOverlay::getSeenFlagFile().existsAsFile());
    // Exactly four bytes: the word "seen" with no newline.
    EXPECT_EQ (TourOverlay::getSeenFlagFile().getSize(), 4);
    EXPECT_EQ (flagContent(), "seen");
    EXPECT_FALSE (TourOverlay::shouldShowTour());

    // Going back from DONE shows NEXT again.
    editor->showTour (true);
    for (int i = 0; i < 6; ++i)
        tour().nextStep();
    click (tour().backButton);
    EXPECT_EQ (tour().nextButton.getButtonText(), "NEXT");
}

TEST_F (EditorTourTest, SkipTourFinishesFromAnyStep)
{
    // Skips from the first, a middle and the last step. The flag is deleted each round, so every
    // skip has to write it anew.
    for (const int step : { 0, 3, 6 })
    {
        SCOPED_TRACE ("step " + std::to_string (step + 1));
        TourOverlay::getSeenFlagFile().deleteFile();
        goToStep (step);
        ASSERT_TRUE (tour().isVisible());

        click (tour().skipButton);
        EXPECT_FALSE (tour().isVisible());
        EXPECT_EQ (flagContent(), "seen");
    }
}

TEST_F (EditorTourTest, FinishRewritesAnExistingFlag)
{
    // The older flag is longer, so reading exactly "seen" afterwards shows the file was replaced
    // whole.
    ASSERT_TRUE (TourOverlay::getSeenFlagFile().replaceWithText ("something older\nand longer"));
    editor->showTour (true);
    ASSERT_TRUE (tour().isVisible());

    // Calling onClick directly runs the handler at once, so no message pump is needed.
    tour().skipButton.onClick();
    EXPECT_FALSE (tour().isVisible());
    EXPECT_EQ (flagContent(), "seen");
}

TEST_F (EditorTourTest, UnwritableFlagStillClosesTheTour)
{
    // A regular file where the folder should be: neither the folder nor the flag can be made.
    const auto vendorFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                  .getChildFile ("Kestrune");
    ASSERT_TRUE (vendorFolder.deleteRecursively());
    // The vendor folder is emptied and then turned into a plain file.
    ASSERT_TRUE (vendorFolder.replaceWithText ("not a folder"));

    editor->showTour (true);
    ASSERT_TRUE (tour().isVisible());
    click (tour().skipButton);

    EXPECT_FALSE (tour().isVisible());
    EXPECT_FALSE (TourOverlay::getSeenFlagFile().existsAsFile());
    EXPECT_TRUE (TourOverlay::shouldShowTour()); // the tour comes back next time

    // Removes the blocking file so later tests can write the flag again.
    vendorFolder.deleteFile();
}

//==============================================================================
TEST_F (EditorTourTest, OverlayTakesEveryClickWhileShowing)
{
    editor->setVisible (true); // hit tests only find visible components
    // Over the main knob the overlay, not the knob, is hit.
    const auto knobCentre = EditorTestAccess::morbelKnob (*editor).getBounds().getCentre();
    EXPECT_EQ (editor->getComponentAt (knobCentre), &tour());
    // The tour's buttons take their own clicks.
    EXPECT_EQ (editor->getComponentAt (tour().nextButton.getBounds().getCentre()), &tour().nextButton);

    click (tour().skipButton);
    // Once skipped, the hidden overlay no longer takes the hit over the knob.
    EXPECT_NE (editor->getComponentAt (knobCentre), &tour());
}

TEST_F (EditorTourTest, ClicksOutsideTheCardAdvanceExceptOnTheLastStep)
{
    editor->setVisible (true); // hit tests only find visible components
    auto& overlay = tour();
    const auto card = overlay.card; // step 1: (363, 327, 360, 160)

    struct Case
    {
        juce::Point<int> position;
        bool advances;
        const char* what;
    };

    // Rectangle::contains is half-open, so the right and bottom edge coordinates fall outside the
    // card. The top-left corner and the pixel just before the right and bottom edges fall inside.
    const Case cases[] = {
        { { 10, 10 }, true, "dimmed corner" },
        { { card.getX() - 1, card.getY() + 50 }, true, "just left of the card" },
        { { card.getRight(), card.getY() + 50 }, true, "right edge is outside" },
        { { card.getX() + 50, card.getBottom() }, true, "bottom edge is outside" },
        { { card.getX(), card.getY() }, false, "top left corner is inside" },
        { { card.getX() + 180, card.getY() + 60 }, false, "card text" },
        { { card.getRight() - 1, card.getBottom() - 1 }, false, "last inside pixel" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case restarts at step one, so advancing means reaching index 1.
        editor->showTour (true);
        ASSERT_EQ (overlay.card, card);
        // Confirms the hit test routes this point to the overlay, since mouseDown is then called
        // on it directly.
        ASSERT_EQ (editor->getComponentAt (c.position), &overlay);

        overlay.mouseDown (mouseDownAt (overlay, c.position));
        EXPECT_EQ (overlay.currentStep, c.advances ? 1 : 0);
        EXPECT_TRUE (overlay.isVisible());
    }

    // Any mouse button advances.
    editor->showTour (true);
    overlay.mouseDown (mouseDownAt (overlay, { 10, 10 }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (overlay.currentStep, 1);

    // On the last step only DONE or SKIP TOUR end the tour.
    for (int i = 1; i < 6; ++i)
        overlay.mouseDown (mouseDownAt (overlay, { 10, 10 }));
    ASSERT_EQ (overlay.currentStep, 6);
    // On the last step an outside click keeps the tour open at the same step and writes no flag.
    overlay.mouseDown (mouseDownAt (overlay, { 10, 10 }));
    EXPECT_EQ (overlay.currentStep, 6);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_FALSE (TourOverlay::getSeenFlagFile().exists());
}

//==============================================================================
TEST_F (EditorTourTest, ShowTourWithoutForceHonoursTheSeenFlag)
{
    click (tour().skipButton);
    ASSERT_TRUE (TourOverlay::getSeenFlagFile().existsAsFile());

    // A new editor built while the flag exists must keep the tour hidden.
    editor.reset();
    editor = std::make_unique<HalcyneAudioProcessorEditor> (processor);
    EXPECT_FALSE (tour().isVisible()) << "a seen tour must not show by itself";
    EXPECT_EQ (tour().steps.size(), 7u) << "the overlay keeps the steps for a later request";

    // Without force, showTour respects the flag and stays hidden.
    editor->showTour (false);
    EXPECT_FALSE (tour().isVisible());

    // Deleting the flag brings the tour back at the next opening.
    ASSERT_TRUE (TourOverlay::getSeenFlagFile().deleteFile());
    editor.reset();
    editor = std::make_unique<HalcyneAudioProcessorEditor> (processor);
    EXPECT_TRUE (tour().isVisible());
    EXPECT_EQ (tour().currentStep, 0);
}

TEST_F (EditorTourTest, ForcedTourAlwaysStartsAtStepOne)
{
    click (tour().skipButton);
    ASSERT_FALSE (tour().isVisible());

    editor->showTour (true);
    EXPECT_TRUE (tour().isVisible());
    EXPECT_EQ (tour().currentStep, 0);
    EXPECT_FALSE (tour().backButton.isEnabled());

    // Four steps in, a forced show still returns to step one with the centred card and the NEXT
    // label.
    for (int i = 0; i < 4; ++i)
        tour().nextStep();
    editor->showTour (true);
    EXPECT_EQ (tour().currentStep, 0);
    EXPECT_EQ (tour().card, Rect (363, 327, 360, 160));
    EXPECT_EQ (tour().nextButton.getButtonText(), "NEXT");
}

TEST_F (EditorTourTest, ResizeRelaysTheCardButKeepsTheTargets)
{
    goToStep (3); // mode switch at (862, 25, 107, 30), card clamped to (706, 71)
    const auto targetsBefore = tour().steps;

    // Resizing keeps the overlay covering the editor and lays out the current card again, while
    // the targets keep the rectangles from the earlier size.
    editor->setSize (1448, 1086);
    EXPECT_EQ (tour().getBounds(), Rect (0, 0, 1448, 1086));
    EXPECT_EQ (tour().card, Rect (735, 71, 360, 160)); // room enough now: centred under the target
    for (size_t i = 0; i < targetsBefore.size(); ++i)
        EXPECT_EQ (tour().steps[i].target, targetsBefore[i].target) << "step " << i + 1;

    // At 724 wide the right clamp gives 724 - 20 - 360 = 344, while the target keeps its x of 862
    // from the first size.
    editor->setSize (724, 543);
    EXPECT_EQ (tour().card, Rect (344, 71, 360, 160)); // right margin of 20 px
    EXPECT_EQ (tour().steps[3].target, Rect (862, 25, 107, 30));

    // Three steps back reach the target-less step one: (724 - 360) / 2 = 182, and (543 - 160) / 2
    // = 191.5 rounds down to 191.
    tour().previousStep();
    tour().previousStep();
    tour().previousStep();
    EXPECT_EQ (tour().card, Rect (182, 191, 360, 160)); // step 1 centred in 724 by 543
}

//==============================================================================
namespace
{
    /** A bare overlay with one target-less step and one step per given target. */
    std::vector<TourStep> makeSteps (std::initializer_list<Rect> targets)
    {
        // Step 0 has no target, so a single nextStep reaches the first framed step.
        std::vector<TourStep> steps { { "Intro", "No target here.", {} } };
        for (const auto& t : targets)
            steps.push_back ({ "Target", "Framed.", t });
        return steps;
    }
}

TEST (TourOverlayLayout, CardPlacementRules)
{
    struct Case
    {
        int width, height;
        Rect target;
        Rect expectedCard;
        const char* what;
    };

    // Centred below: 520 - 180 = 340 and 340 + 16 = 356. A bottom of 618 + 16 + 160 = 794 just
    // fits inside 814 - 20, and one pixel lower flips the card above, to 579 - 16 - 160 = 403. In
    // 400 by 200 neither side fits, so the top margin of 20 holds. At 300 wide the right clamp of
    // -80 loses to the left margin.
    const Case cases[] = {
        { 1086, 814, { 500, 300, 40, 40 }, { 340, 356, 360, 160 }, "centred 16 px below" },
        { 1086, 814, { 0, 300, 40, 40 }, { 20, 356, 360, 160 }, "left margin" },
        { 1086, 814, { 1050, 300, 30, 30 }, { 706, 346, 360, 160 }, "right margin" },
        { 1086, 814, { 500, 578, 40, 40 }, { 340, 634, 360, 160 }, "just fits above the bottom margin" },
        { 1086, 814, { 500, 579, 40, 40 }, { 340, 403, 360, 160 }, "one pixel more goes above" },
        { 400, 200, { 100, 50, 20, 20 }, { 20, 20, 360, 160 }, "no room above either: top margin" },
        { 300, 400, { 140, 10, 20, 20 }, { 20, 46, 360, 160 }, "narrower than the card: left margin wins" },
        { 1086, 814, { 500, 300, 0, 40 }, { 363, 327, 360, 160 }, "zero width counts as no target" },
        { 1086, 814, { 500, 300, 40, 0 }, { 363, 327, 360, 160 }, "zero height counts as no target" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh overlay per case, so no earlier card carries over.
        TourOverlay overlay;
        overlay.setSize (c.width, c.height);
        overlay.setSteps (makeSteps ({ c.target }));
        overlay.start();
        overlay.nextStep();
        ASSERT_EQ (overlay.currentStep, 1);
        EXPECT_EQ (overlay.card, c.expectedCard);
    }
}

TEST (TourOverlayLayout, StartWithoutStepsHidesAndSetStepsDoesNotRelay)
{
    TourOverlay overlay;
    overlay.setSize (1086, 814);
    // A fresh overlay is hidden and has no card before it is started.
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (overlay.card.isEmpty());

    overlay.setSteps (makeSteps ({ { 500, 300, 40, 40 } }));
    overlay.start();
    overlay.nextStep();
    ASSERT_TRUE (overlay.isVisible());
    const auto card = overlay.card;

    // Replacing the steps resets currentStep to 0 but keeps the card from the previous layout.
    overlay.setSteps (makeSteps ({}));
    EXPECT_EQ (overlay.currentStep, 0);
    EXPECT_EQ (overlay.card, card);

    // With no steps, start leaves the overlay hidden.
    overlay.setSteps ({});
    overlay.start();
    EXPECT_FALSE (overlay.isVisible());
}

//==============================================================================
namespace
{
    juce::Image renderOverlay (TourOverlay& overlay)
    {
        // A cleared image filled white, so the dimming shows as grey against a known background.
        juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        // paintEntireComponent also paints the child buttons, so the render includes them.
        overlay.paintEntireComponent (g, false);
        return image;
    }

    bool isAccentTinted (juce::Colour c)
    {
        // Accent means red and blue each exceed green by more than 40, which neither the grey
        // dimmed white nor the card fill meets.
        return c.getRed() > c.getGreen() + 40 && c.getBlue() > c.getGreen() + 40;
    }

    bool isNear (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        // Compares RGB only, ignoring alpha, within 3 levels per channel.
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    int countPixels (const juce::Image& image, Rect area, std::function<bool (juce::Colour)> predicate)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (predicate (image.getPixelAt (x, y)))
                    ++count;
        return count;
    }

    // White under 62% black: the colour the dimming should produce on the white background.
    const juce::Colour dimmedWhite = juce::Colours::white.overlaidWith (juce::Colours::black.withAlpha (0.62f));
    const juce::Colour cardFill { 0xFF101521 };
}

TEST_F (EditorTourTest, StepOneRendersADimmedEditorAndACentredCardWithoutRings)
{
    const auto image = renderOverlay (tour());
    const auto card = tour().card;

    // Two corners far from the card show plain dimming.
    EXPECT_TRUE (isNear (image.getPixelAt (5, 5), dimmedWhite));
    EXPECT_TRUE (isNear (image.getPixelAt (1080, 800), dimmedWhite));
    // A point near the card's right edge, just above the button row, shows the bare fill.
    EXPECT_TRUE (isNear (image.getPixelAt (card.getRight() - 8, card.getY() + 115), cardFill));

    // Nothing is ringed: no accent anywhere outside the card's border.
    const auto isOutsideCard = [&] (int x, int y) { return ! card.expanded (2).contains (x, y); };
    int accentOutside = 0;
    // Samples every second pixel in each direction.
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (isOutsideCard (x, y) && isAccentTinted (image.getPixelAt (x, y)))
                ++accentOutside;
    EXPECT_EQ (accentOutside, 0);

    // The card's border, title and body text are drawn inside it.
    EXPECT_TRUE (isAccentTinted (image.getPixelAt (card.getCentreX(), card.getY())));
    // The title band, 14 to 36 px down, must hold accent text, and the body band, 36 to 110 px
    // down, must hold bright non-accent text.
    EXPECT_GT (countPixels (image, { card.getX() + 14, card.getY() + 14, 332, 22 }, isAccentTinted), 30);
    EXPECT_GT (countPixels (image, { card.getX() + 14, card.getY() + 36, 332, 74 },
                            [] (juce::Colour c) { return c.getBrightness() > 0.6f && ! isAccentTinted (c); }),
               30);
    // Below the body's text area nothing but the card fill, the counter and the buttons.
    EXPECT_EQ (countPixels (image, { card.getX() + 120, card.getY() + 112, 40, 6 },
                            [] (juce::Colour c) { return ! isNear (c, cardFill); }),
               0);
}

TEST_F (EditorTourTest, RingsFrameTheTargetOfTheStep)
{
    goToStep (1); // main knob (452, 154, 178, 178)
    const auto target = tour().steps[1].target;
    const auto image = renderOverlay (tour());

    // The opaque ring lies on the target grown by 8 px; the glow reaches 9 px further out.
    const auto frame = target.expanded (8);
    const int midY = frame.getCentreY();
    const int midX = frame.getCentreX();
    // The midpoint of each of the frame's four sides must be strongly accent tinted.
    for (const auto p : { juce::Point<int> (frame.getX(), midY), juce::Point<int> (frame.getRight() - 1, midY),
                          juce::Point<int> (midX, frame.getY()), juce::Point<int> (midX, frame.getBottom() - 1) })
    {
        const auto c = image.getPixelAt (p.x, p.y);
        EXPECT_TRUE (isAccentTinted (c)) << p.toString() << " " << c.toDisplayString (true);
        EXPECT_GT (c.getRed(), 180) << p.toString();
    }

    // Faint glow outside the opaque ring, fainter than the ring itself.
    const auto glow = image.getPixelAt (frame.getX() - 7, midY);
    EXPECT_TRUE (isAccentTinted (glow)) << glow.toDisplayString (true);
    EXPECT_LT (glow.getRed(), image.getPixelAt (frame.getX(), midY).getRed());
    // The glow fades inwards: its outermost ring is stronger than the ones next to the frame.
    EXPECT_GT (image.getPixelAt (frame.getX() - 9, midY).getRed(), image.getPixelAt (frame.getX() - 3, midY).getRed() + 10);

    // The target itself is dimmed like everything else, and so is the space beyond the glow.
    EXPECT_TRUE (isNear (image.getPixelAt (target.getCentreX(), target.getCentreY()), dimmedWhite));
    // At 14 px out the glow has ended, and 6 px inside the frame is still outside the target, so
    // both show plain dimming.
    EXPECT_TRUE (isNear (image.getPixelAt (frame.getX() - 14, midY), dimmedWhite));
    EXPECT_TRUE (isNear (image.getPixelAt (frame.getX() + 6, midY), dimmedWhite));

    // All accent outside the card belongs to the rings.
    const auto card = tour().card;
    // 8 px for the ring, 9 px for the glow and 2 px of slack for antialiasing.
    const auto ringZone = target.expanded (8 + 9 + 2);
    int stray = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! card.expanded (2).contains (x, y) && ! ringZone.contains (x, y)
                && isAccentTinted (image.getPixelAt (x, y)))
                ++stray;
    EXPECT_EQ (stray, 0);

    // The card still shows its fill with a ring on screen.
    EXPECT_TRUE (isNear (image.getPixelAt (card.getRight() - 8, card.getY() + 115), cardFill));
}

TEST_F (EditorTourTest, StepCounterChangesWithTheStep)
{
    // Two steps without targets put the card in the same place; only the counter may differ below the text.
    tour().setSteps ({ { "Same", "Same body.", {} }, { "Same", "Same body.", {} } });
    // start lays out step one, and since neither step has a target, the card stays centred for
    // both.
    tour().start();
    const auto card = tour().card;
    const auto first = renderOverlay (tour());
    tour().nextStep();
    const auto second = renderOverlay (tour());

    // The counter box sits 14 px in from the card's left and bottom edges and measures 100 by 12.
    // The text box spans the title and body bands.
    const Rect counterBox (card.getX() + 14, card.getBottom() - 14, 100, 12);
    const Rect text (card.getX() + 14, card.getY() + 14, 332, 96);
    int counterDiffs = 0, textDiffs = 0;
    // Each differing pixel counts toward the counter box or the text area, and differences
    // elsewhere are ignored.
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
            {
                if (counterBox.contains (x, y))
                    ++counterDiffs;
                else if (text.contains (x, y))
                    ++textDiffs;
            }

    EXPECT_GT (counterDiffs, 0);
    EXPECT_EQ (textDiffs, 0);
    // The counter is drawn in its grey on the card.
    EXPECT_GT (countPixels (first, { counterBox.getX(), counterBox.getY() + 2, 60, 10 },
                            [] (juce::Colour c) { return c.getBrightness() > 0.4f; }),
               5);
}
