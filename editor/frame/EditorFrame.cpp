/*
 * Builds and runs the plugin editor. The constructor decodes the skin images and both layouts,
 * crops the knob faces, attaches eight knobs to their parameters and sets a resizable fixed-ratio
 * size; then it starts the timer and applies the skin. Afterwards the parameter watcher calls
 * followParameters, which repaints, and re-applies the skin or the timer only when they no longer
 * match the parameters. The studio parameter is read afresh on each call, so getActiveLayout and
 * getActiveBackground follow it. While animation is on, a 30 Hz timer advances animTime and
 * repaints just the areas that move between ticks.
 */
#include "HalcyneAudioProcessorEditor.h"

#include "BinaryData.h"
#include "EditorGeometry.h"
#include "FactoryPrograms.h"
#include "ParameterChanges.h"

#include <algorithm>
#include <array>

namespace
{
    /** Every parameter that the picture shows: the knobs' (faces, readouts, tubes,
        glows and halos), freeze (its button), animate (its toggle) and studio (the skin). */
    juce::StringArray paintedParameterIds()
    {
        // The knob ids come first, in knobParameterIds order.
        juce::StringArray ids (knobParameterIds.data(), (int) knobParameterIds.size());
        ids.addArray ({ ParameterIds::freeze, ParameterIds::animate, ParameterIds::studio });
        return ids;
    }

    juce::Image decodeImage (const void* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }
}

// Pixels with alpha above 8 count as opaque. Example: an opaque box from x 10 to 110 and y 20 to
// 100 gives side 101 and centre (60, 60), so the square is at (10, 10) and is 101 by 101. The
// square is then cut to the image's bounds.
juce::Image cropToOpaqueSquare (juce::Image image)
{
    if (! image.isValid() || ! image.hasAlphaChannel())
        return image;

    const int width = image.getWidth();
    const int height = image.getHeight();
    int minX = width, minY = height, maxX = -1, maxY = -1;

    {
        // The block ends pixel access before the image is clipped below.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                if (pixels.getPixelColour (x, y).getAlpha() > 8)
                {
                    minX = juce::jmin (minX, x);
                    maxX = juce::jmax (maxX, x);
                    minY = juce::jmin (minY, y);
                    maxY = juce::jmax (maxY, y);
                }
            }
        }
    }

    // An image with no pixel above the threshold comes back unchanged, as do invalid images and
    // images without alpha.
    if (maxX < minX || maxY < minY)
        return image;

    const int side = juce::jmax (maxX - minX + 1, maxY - minY + 1);
    const juce::Rectangle<int> square ((maxX + minX) / 2 - side / 2, (maxY + minY) / 2 - side / 2, side, side);
    return image.getClippedImage (square.getIntersection (image.getBounds()));
}

HalcyneAudioProcessorEditor::HalcyneAudioProcessorEditor (HalcyneAudioProcessor& p)
    : AudioProcessorEditor (p),
      processorRef (p),
      parameterWatcher (p.parameters, paintedParameterIds(), [this] { followParameters(); }),
      presetNameWatcher (p, [this] { repaint (getPresetBarPaintArea().getSmallestIntegerContainer()); })
{
    labBackground = decodeImage (BinaryData::orvellabmoderig_png, BinaryData::orvellabmoderig_pngSize);
    studioBackground = decodeImage (BinaryData::studioorvelrig_png, BinaryData::studioorvelrig_pngSize);
    freezePushedImage = decodeImage (BinaryData::freezepushed_png, BinaryData::freezepushed_pngSize);

    // Both skins come from the same JSON, chosen by skin name.
    loadSkinLayout (labLayout, BinaryData::layout_json, BinaryData::layout_jsonSize, "OrvelLab");
    loadSkinLayout (studioLayout, BinaryData::layout_json, BinaryData::layout_jsonSize, "OrvelStudio");

    const auto mainFace = decodeImage (BinaryData::valve_morbel_png, BinaryData::valve_morbel_pngSize);
    const auto smallFace = decodeImage (BinaryData::valve1_png, BinaryData::valve1_pngSize);

    const auto knobs = getKnobs();
    for (auto* knob : knobs)
    {
        // The morbel knob takes the main face and every other knob takes the small one, each
        // cropped separately.
        knob->knobImage = cropToOpaqueSquare (knob == &morbelKnob ? mainFace : smallFace);
        knob->repaint();
    }

    for (auto* knob : knobs)
        addAndMakeVisible (*knob);

    auto& tree = processorRef.parameters;
    morbelAttachment = std::make_unique<SliderAttachment> (tree, ParameterIds::morbel, morbelKnob);
    detuneAttachment = std::make_unique<SliderAttachment> (tree, ParameterIds::detune, detuneKnob);
    spanAttachment = std::make_unique<SliderAttachment> (tree, ParameterIds::span, spanKnob);
    valveAttachment = std::make_unique<SliderAttachment> (tree, ParameterIds::valve, valveKnob);
    widthAttachment = std::make_unique<SliderAttachment> (tree, ParameterIds::width, widthKnob);
    mixAttachment = std::make_unique<SliderAttachment> (tree, ParameterIds::mix, mixKnob);
    driveAttachment = std::make_unique<SliderAttachment> (tree, ParameterIds::drive, driveKnob);
    driftAttachment = std::make_unique<SliderAttachment> (tree, ParameterIds::drift, driftKnob);

    for (auto* knob : knobs)
    {
        knob->onValueChange = [this] {
            // While animation runs the timer repaints anyway.
            if (! isAnimationOn())
                repaint();
        };
    }

    // The aspect ratio is fixed before setSize, so the constrainer governs later resizes; resized
    // places the knobs by the active layout.
    setResizable (true, true);
    if (auto* aspectConstrainer = getConstrainer())
        aspectConstrainer->setFixedAspectRatio (1.3333333333333333);

    setSize (1086, 814);

    updateAnimationTimer();
    applyMode();

    // The overlay is added hidden and given the full editor bounds; resized keeps it there.
    addChildComponent (tourOverlay);
    tourOverlay.setBounds (getLocalBounds());

    showTour (false);
    checkForUpdates (false);
}

HalcyneAudioProcessorEditor::~HalcyneAudioProcessorEditor() = default;

// In the order of knobParameterIds.
std::array<ValveSlider*, 8> HalcyneAudioProcessorEditor::getKnobs()
{
    // resized pairs knobs[i] with knobParameterIds[i], so the two lists must keep the same order.
    return { &morbelKnob, &detuneKnob, &spanKnob, &valveKnob, &widthKnob, &mixKnob, &driveKnob, &driftKnob };
}

void HalcyneAudioProcessorEditor::followParameters()
{
    repaint();

    // Only what actually differs is re-applied, so the editor's own toggles (which
    // apply at once) and repeated changes cost nothing here.
    const bool studio = isStudioMode();
    const auto knobs = getKnobs();
    // A knob whose style differs from the studio parameter means the skin changed without
    // applyMode, so all knobs are restyled and re-placed.
    if (! std::all_of (knobs.begin(), knobs.end(), [studio] (const ValveSlider* knob) { return knob->studioStyle == studio; }))
        applyMode();

    if (isTimerRunning() != isAnimationOn())
        updateAnimationTimer();
}

bool HalcyneAudioProcessorEditor::isStudioMode() const
{
    return SwitchParameter::isOn (getParameterValue (ParameterIds::studio));
}

bool HalcyneAudioProcessorEditor::isAnimationOn() const
{
    const auto* animate = processorRef.parameters.getRawParameterValue (ParameterIds::animate);
    // A missing animate parameter counts as on.
    return animate == nullptr || SwitchParameter::isOn (animate->load());
}

float HalcyneAudioProcessorEditor::getParameterValue (const char* id) const
{
    const auto* value = processorRef.parameters.getRawParameterValue (id);
    // A missing id reads as 0.
    return value != nullptr ? value->load() : 0.0f;
}

const SkinLayout& HalcyneAudioProcessorEditor::getActiveLayout() const
{
    return isStudioMode() ? studioLayout : labLayout;
}

const juce::Image& HalcyneAudioProcessorEditor::getActiveBackground() const
{
    return isStudioMode() ? studioBackground : labBackground;
}

void HalcyneAudioProcessorEditor::placeKnob (ValveSlider& knob, const char* id, const SkinLayout& layout)
{
    const auto geometry = layout.findKnobGeometry (id);
    const auto [sx, sy] = EditorGeometry::scaleFor (getWidth(), getHeight());
    // The knob is a square: its side is the diameter scaled by the smaller axis scale, centred on
    // the scaled centre. With both scales 0.5, r 60 and cx 400, the side is 60 and the left edge
    // 170.
    const float side = juce::jmin (sx, sy) * (2.0f * geometry.r);
    const float left = geometry.cx * sx - side * 0.5f;
    const float top = geometry.cy * sy - side * 0.5f;
    knob.setBounds (juce::roundToInt (left), juce::roundToInt (top), juce::roundToInt (side), juce::roundToInt (side));
}

void HalcyneAudioProcessorEditor::resized()
{
    const auto& layout = getActiveLayout();
    const auto knobs = getKnobs();
    for (size_t i = 0; i < knobs.size(); ++i)
        placeKnob (*knobs[i], knobParameterIds[i], layout);
    tourOverlay.setBounds (getLocalBounds());
}

void HalcyneAudioProcessorEditor::timerCallback()
{
    const float previousTime = animTime;
    // Each tick adds 1/30, matching the 30 Hz timer. After about 30 million ticks the clock
    // restarts at 0, which keeps it small enough that a 1/30 step stays precise in a float.
    animTime += 1.0f / 30.0f;
    if (animTime > 1.0e6f)
        animTime = 0.0f;

    // Only what follows the clock or the output level changes from tick to tick; a
    // change of anything else repaints the whole editor when it happens. The tour's
    // card and buttons are drawn by JUCE's text and button painters, which under a
    // fractional pixel scale do not give the same edge pixels when a repaint's border
    // crosses them, so while the tour shows (once, at first start) a tick repaints all.
    if (tourOverlay.isVisible())
    {
        repaint();
        return;
    }

    // What moved must be cleared where it was and drawn where it is.
    auto area = getMovingArea (previousTime);
    area.add (getMovingArea (animTime));
    for (const auto& part : area)
        repaint (part);
}

juce::RectangleList<int> HalcyneAudioProcessorEditor::getMovingArea (float time) const
{
    juce::RectangleList<int> area;
    if (isStudioMode())
    {
        addStudioMovingArea (area);
    }
    else
    {
        addLabPaintMovingArea (area, time);
        addLabOverlayMovingArea (area, time);
    }
    // Moving parts near the edge are clipped, so no repaint falls outside the editor.
    area.clipTo (getLocalBounds());
    return area;
}

void HalcyneAudioProcessorEditor::updateAnimationTimer()
{
    if (isAnimationOn())
        startTimerHz (30);
    else
        stopTimer();
    // The full repaint shows the new state even when the timer has just stopped.
    repaint();
}

// The editor's own switches apply at once instead of waiting for parameterWatcher.
void HalcyneAudioProcessorEditor::toggleStudioMode()
{
    // applyMode runs at once here. When the watcher later calls followParameters, the knob styles
    // already match, so applyMode is not repeated.
    ParameterChanges::setOn (processorRef.parameters, ParameterIds::studio, ! isStudioMode());
    applyMode();
}

void HalcyneAudioProcessorEditor::toggleAnimation()
{
    ParameterChanges::setOn (processorRef.parameters, ParameterIds::animate, ! isAnimationOn());
    updateAnimationTimer();
}

void HalcyneAudioProcessorEditor::applyMode()
{
    const bool studio = isStudioMode();
    for (auto* knob : getKnobs())
    {
        knob->studioStyle = studio;
        knob->repaint();
    }
    // Each skin has its own layout, so the knobs are re-placed for the new one.
    resized();
    repaint();
}
