/*
 * Paints the panel's extra controls: the animation toggle, the drive and drift readouts, the layer
 * stack, the freeze glow and the options button. Each control does its drawing inside paintWithin,
 * given a rectangle that contains all of that drawing. Controls whose layout rectangle has zero
 * width are skipped. The options button falls back to a fixed rectangle.
 */
#include "HalcyneAudioProcessorEditor.h"

#include "ClippedPainting.h"
#include "EditorGeometry.h"
#include "PanelFonts.h"
#include "PanelPalette.h"

namespace
{
    // Gear, two spaces, "OPTIONS", two spaces, small down-pointing triangle.
    const char* const optionsText = "\xe2\x9a\x99  OPTIONS  \xe2\x96\xbe";
}

// Draws an LED half the toggle's height, centred vertically at the left edge, with a glow when on
// and a label starting 1.5 LED widths to the right. For example, a height of 20 gives a 10-pixel
// LED, a glow 17 pixels across and a 12-pixel font.
void HalcyneAudioProcessorEditor::drawAnimToggle (juce::Graphics& g)
{
    const auto design = getActiveLayout().findCompBounds ("anim");
    if (design.getWidth() <= 0.0f)
        return;

    const auto area = EditorGeometry::toEditor (design, getWidth(), getHeight());
    const bool on = isAnimationOn();
    const float d = area.getHeight() / 2.0f;
    const juce::Rectangle<float> led (area.getX(), area.getY() + area.getHeight() / 4.0f, d, d);
    const auto ledColour = on ? PanelPalette::ledOn : PanelPalette::ledOff;
    const auto glow = led.expanded (0.35f * d);
    // The font is never smaller than 10 pixels, even on a small toggle.
    const auto font = PanelFonts::makeLabelFont (juce::jmax (0.6f * area.getHeight(), 10.0f), juce::Font::plain);

    // A font taller than the toggle overflows it, by less than its height.
    paintWithin (g, area.getUnion (glow).expanded (font.getHeight()), [&]
    {
        if (on)
        {
            g.setColour (ledColour.withAlpha (0.35f));
            g.fillEllipse (glow);
        }

        g.setColour (ledColour);
        g.fillEllipse (led);

        g.setColour (PanelPalette::accent.withAlpha (0.9f));
        g.setFont (font);
        g.drawText (on ? "ANIM ON" : "ANIM OFF",
                    juce::Rectangle<float> (area.getX() + 1.5f * d, area.getY(), juce::jmax (area.getWidth() - 1.5f * d, 0.0f), area.getHeight()),
                    juce::Justification::centredLeft,
                    true);
    });
}

void HalcyneAudioProcessorEditor::drawExtraControls (juce::Graphics& g)
{
    drawLcd (g, ParameterIds::drive, formatParameterText (ParameterIds::drive));
    drawLcd (g, ParameterIds::drift, formatParameterText (ParameterIds::drift));

    const auto& layout = getActiveLayout();

    const auto stackDesign = layout.findCompBounds ("layer_stack");
    if (stackDesign.getWidth() > 0.0f)
    {
        const auto stack = EditorGeometry::toEditor (stackDesign, getWidth(), getHeight());
        // Every cell lies inside the stack's rectangle.
        paintWithin (g, stack, [&]
        {
            const float X = stack.getX(), Y = stack.getY(), W = stack.getWidth(), H = stack.getHeight();
            const bool vertical = H > W;
            // Floors the morbel value and clamps it to 0 through 8, so 3.7 lights three cells.
            const int litCells = juce::jlimit (0, 8, (int) std::floor (getParameterValue (ParameterIds::morbel)));
            // c is the length of one of the eight slots along the stack.
            const float c = (vertical ? H : W) / 8.0f;

            for (int i = 0; i < 8; ++i)
            {
                // Index 1 is the bottom cell of a vertical stack and the leftmost of a horizontal one.
                const int k = vertical ? 8 - i : i + 1;
                // Each cell fills 64% of its slot after an 18% gap, and 60% of the cross dimension
                // with 20% margins on each side.
                const auto cell = vertical
                                      ? juce::Rectangle<float> (X + 0.2f * W, Y + (float) i * c + 0.18f * c, juce::jmax (0.0f, 0.6f * W), juce::jmax (0.0f, 0.64f * c))
                                      : juce::Rectangle<float> (X + (float) i * c + 0.18f * c, Y + 0.2f * H, juce::jmax (0.0f, 0.64f * c), juce::jmax (0.0f, 0.6f * H));

                g.setColour (PanelPalette::accent.withAlpha (k <= litCells ? 0.92f : 0.12f));
                g.fillRoundedRectangle (cell, 0.3f * juce::jmin (cell.getWidth(), cell.getHeight()));
            }
        });
    }

    // The glow appears only when freeze is on, the pushed image is valid and the layout has a
    // freeze button.
    const bool frozen = SwitchParameter::isOn (getParameterValue (ParameterIds::freeze));
    const auto freezeDesign = layout.findCompBounds ("freeze");
    if (frozen && freezePushedImage.isValid() && freezeDesign.getWidth() > 0.0f)
    {
        const auto button = EditorGeometry::toEditor (freezeDesign, getWidth(), getHeight());
        const float X = button.getX(), Y = button.getY(), W = button.getWidth(), H = button.getHeight();
        // The ellipse is twice the button's width, centred on it. It runs from 0.42 H above the
        // button to 0.42 H below it, so the radial gradient fades to nothing at its top and
        // bottom.
        const juce::Rectangle<float> glow (X - 0.5f * W, Y - 0.42f * H, 2.0f * W, 1.84f * H);

        // The pushed image is fitted inside the button.
        paintWithin (g, glow.getUnion (button), [&]
        {
            g.setGradientFill (juce::ColourGradient (PanelPalette::freezeGlow.withAlpha (0.55f), X + W / 2.0f, Y + H / 2.0f,
                                                     PanelPalette::freezeGlow.withAlpha (0.0f), X + W / 2.0f, Y + 1.42f * H,
                                                     true));
            g.fillEllipse (glow);

            // Restores full opacity after the gradient fill, so the image is drawn at full
            // strength.
            g.setOpacity (1.0f);
            g.drawImage (freezePushedImage, button, juce::RectanglePlacement::centred, false);
        });
    }
}

void HalcyneAudioProcessorEditor::drawOptionsButton (juce::Graphics& g)
{
    const auto bounds = getOptionsBounds();

    // For example, a 34-pixel button gives a font of about 14.3 pixels. Buttons under about 26
    // pixels tall stay at 11.
    const auto font = PanelFonts::makeOptionsFont (juce::jmax (0.42f * bounds.getHeight(), 11.0f));

    // The face, the outline and the update dot lie inside the button; a font taller
    // than the button overflows it, by less than its height.
    paintWithin (g, bounds.expanded (font.getHeight()), [&]
    {
        g.setColour (PanelPalette::optionsFace);
        g.fillRoundedRectangle (bounds, 7.0f);

        g.setColour (PanelPalette::optionsOutline.withAlpha (0.2f));
        g.drawRoundedRectangle (bounds.reduced (0.6f), 7.0f, 1.0f);

        g.setColour (PanelPalette::optionsText.withAlpha (0.52f));
        g.setFont (font);
        g.drawText (juce::String::fromUTF8 (optionsText), bounds, juce::Justification::centred, true);

        // The dot is 7 pixels across, inset 2 pixels from the right edge and 3 pixels from the
        // top.
        if (updateAvailable)
        {
            g.setColour (PanelPalette::updateDot.withAlpha (0.8f));
            g.fillEllipse (bounds.getRight() - 9.0f, bounds.getY() + 3.0f, 7.0f, 7.0f);
        }
    });
}

juce::Rectangle<float> HalcyneAudioProcessorEditor::getOptionsBounds() const
{
    return EditorGeometry::toEditorOr (getActiveLayout().findCompBounds ("options"), { 26.0f, 20.0f, 132.0f, 34.0f }, getWidth(), getHeight());
}
