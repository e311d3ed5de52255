/*
 * Runs the tour as an overlay over the whole editor. setSteps loads the steps and start shows the
 * first; the Back and Next buttons, Skip, and clicks outside the card then move currentStep, and
 * each move re-places the card through layoutCard and repaints. paint dims everything, rings the
 * current target and draws the card. finish writes a flag file under the user's application data
 * folder, and shouldShowTour checks for that file later.
 */
#include "TourOverlay.h"

#include "PanelPalette.h"

namespace
{
    // The card has a fixed size, and its buttons sit at fixed offsets inside it: 120 px down, at x
    // offsets 12, 170 and 262.
    constexpr int cardWidth = 360;
    constexpr int cardHeight = 160;
    constexpr int edgeMargin = 20;
    constexpr int targetGap = 16;
    constexpr int buttonWidth = 86;
    constexpr int buttonHeight = 28;

    bool hasArea (juce::Rectangle<int> r)
    {
        return r.getWidth() > 0 && r.getHeight() > 0;
    }

    void drawTargetRings (juce::Graphics& g, juce::Rectangle<int> target)
    {
        // The frame lies 8 px outside the target, and the six rings are spaced 1.5 px apart beyond
        // it: ring 6 sits 9 px out at alpha 0.3, ring 1 sits 1.5 px out at alpha 0.05.
        const auto frame = target.expanded (8).toFloat();

        // A soft glow: the outer rings are the stronger ones, fading towards the frame.
        for (int i = 6; i >= 1; --i)
        {
            g.setColour (PanelPalette::tourAccent.withAlpha (0.05f * (float) i));
            g.drawRoundedRectangle (frame.expanded (1.5f * (float) i), 10.0f, 2.0f);
        }

        g.setColour (PanelPalette::tourAccent);
        g.drawRoundedRectangle (frame, 10.0f, 2.0f);
    }
}

TourOverlay::TourOverlay()
{
    // The overlay takes clicks itself and for its children, so while it is visible clicks do not
    // reach the editor underneath.
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);

    for (auto* button : { &backButton, &nextButton, &skipButton })
    {
        button->setColour (juce::TextButton::buttonColourId, PanelPalette::tourButton);
        button->setColour (juce::TextButton::buttonOnColourId, PanelPalette::tourButtonOn);
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    }

    backButton.onClick = [this] { previousStep(); };
    // On the last step Next acts as DONE and closes the tour.
    nextButton.onClick = [this] {
        if (currentStep + 1 < (int) steps.size())
            nextStep();
        else
            finish();
    };
    skipButton.onClick = [this] { finish(); };

    for (auto* button : { &backButton, &nextButton, &skipButton })
        addAndMakeVisible (*button);
}

TourOverlay::~TourOverlay() = default;

void TourOverlay::setSteps (std::vector<TourStep> newSteps)
{
    steps = std::move (newSteps);
    // The step index is reset so that an old index cannot point past a shorter list.
    currentStep = 0;
}

void TourOverlay::start()
{
    // An empty list hides the overlay rather than showing a dimmed editor with no card.
    if (steps.empty())
    {
        setVisible (false);
        return;
    }

    currentStep = 0;
    setVisible (true);
    // The overlay is brought in front and takes keyboard focus.
    toFront (true);
    layoutCard();
    repaint();
}

void TourOverlay::nextStep()
{
    if (currentStep + 1 < (int) steps.size())
    {
        ++currentStep;
        layoutCard();
        repaint();
    }
}

void TourOverlay::previousStep()
{
    if (currentStep >= 1)
    {
        --currentStep;
        layoutCard();
        repaint();
    }
}

void TourOverlay::finish()
{
    // A flag that cannot be written only means the tour comes back next time;
    // the overlay must close either way so the editor stays usable.
    getSeenFlagFile().replaceWithText ("seen", false, false, "\r\n");
    setVisible (false);

    if (auto* parent = getParentComponent())
        parent->repaint();
}

bool TourOverlay::shouldShowTour()
{
    // Only the flag file's existence is checked; its contents are never read.
    return ! getSeenFlagFile().existsAsFile();
}

juce::File TourOverlay::getSeenFlagFile()
{
    // The folder is created on every call, including from shouldShowTour.
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("Kestrune")
                            .getChildFile ("Halcyne");
    folder.createDirectory();
    return folder.getChildFile ("tour_seen.flag");
}

void TourOverlay::layoutCard()
{
    if (currentStep < 0 || currentStep >= (int) steps.size())
        return;

    const auto target = steps[(size_t) currentStep].target;
    const int w = getWidth();
    const int h = getHeight();
    int x, y;

    if (hasArea (target))
    {
        // The card is centred on the target, then clamped between the margins. A target at x 100,
        // 60 wide, gives 130 - 180 = -50, which becomes 20; in an 800 px editor the right limit is
        // 800 - 360 - 20 = 420.
        x = target.getX() + target.getWidth() / 2 - cardWidth / 2;
        if (x < edgeMargin)
            x = edgeMargin;
        else if (x > w - cardWidth - edgeMargin)
            x = w - cardWidth - edgeMargin;

        // Below the target when the card fits above the bottom margin, else above it.
        y = target.getBottom() + targetGap;
        // For example, with h = 500 and the target's bottom at 400, y = 416 and 416 + 160 = 576 >
        // 480, so the card moves above the target, to target.getY() - 176 but no higher than 20.
        if (y + cardHeight > h - edgeMargin)
            y = juce::jmax (target.getY() - cardHeight - targetGap, edgeMargin);
        else
            y = juce::jmax (y, edgeMargin);
    }
    else
    {
        // With no target the card is centred in the overlay.
        x = w / 2 - cardWidth / 2;
        y = h / 2 - cardHeight / 2;
    }

    card = { x, y, cardWidth, cardHeight };

    const int buttonTop = y + 120;
    skipButton.setBounds (x + 12, buttonTop, buttonWidth, buttonHeight);
    nextButton.setBounds (x + 262, buttonTop, buttonWidth, buttonHeight);
    backButton.setBounds (x + 170, buttonTop, buttonWidth, buttonHeight);

    // Back is disabled on the first step, and Next reads DONE on the last.
    backButton.setEnabled (currentStep >= 1);
    nextButton.setButtonText (currentStep + 1 < (int) steps.size() ? "NEXT" : "DONE");
}

void TourOverlay::paint (juce::Graphics& g)
{
    if (currentStep < 0 || currentStep >= (int) steps.size())
        return;

    const auto& step = steps[(size_t) currentStep];

    // The whole editor is dimmed, the target included: the rings alone point at it.
    g.fillAll (juce::Colours::black.withAlpha (0.62f));

    if (hasArea (step.target))
        drawTargetRings (g, step.target);

    const auto cardArea = card.toFloat();
    g.setColour (PanelPalette::tourCard);
    g.fillRoundedRectangle (cardArea, 10.0f);
    g.setColour (PanelPalette::tourAccent.withAlpha (0.7f));
    g.drawRoundedRectangle (cardArea, 10.0f, 1.5f);

    // The text sits inside a 14 px inset, with the bottom 36 px kept for the buttons: the title
    // gets 22 px and the body up to 6 lines.
    auto textArea = card.reduced (14).withTrimmedBottom (36);
    const auto titleArea = textArea.removeFromTop (22);

    g.setColour (PanelPalette::tourAccent);
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawText (step.title, titleArea, juce::Justification::topLeft, false);

    g.setColour (PanelPalette::tourBody);
    g.setFont (juce::Font (12.5f, juce::Font::plain));
    g.drawFittedText (step.body, textArea, juce::Justification::topLeft, 6);

    g.setColour (PanelPalette::tourCounter);
    g.setFont (juce::Font (10.5f, juce::Font::plain));
    // The step counter is shown 1-based, as in "Step 1 of 7".
    const auto counter = "Step " + juce::String (currentStep + 1) + " of " + juce::String ((int) steps.size());
    g.drawText (counter, juce::Rectangle<int> (card.getX() + 14, card.getBottom() - 14, 100, 12),
                juce::Justification::centredLeft, false);
}

void TourOverlay::mouseDown (const juce::MouseEvent& e)
{
    // A click outside the card advances the tour. On the last step this does nothing, so only DONE
    // or SKIP TOUR close it. A click on the card away from the buttons is ignored.
    if (! card.contains (e.getPosition()))
        nextStep();
}

void TourOverlay::resized()
{
    // A resize re-places the card for the current step, but the target rectangles stay as showTour
    // fixed them.
    layoutCard();
}
