#include "HalcyneAudioProcessorEditor.h"

#include "EditorGeometry.h"
#include "ParameterChanges.h"

#include <cmath>
#include <optional>

namespace
{
    /** A layout component's hit rectangle in the editor, or nothing when the
        layout lacks it (design width 0 or less). */
    std::optional<juce::Rectangle<float>> findHitArea (const SkinLayout& layout, const char* id, int editorWidth, int editorHeight)
    {
        const auto design = layout.findCompBounds (id);
        if (design.getWidth() <= 0.0f)
            return std::nullopt;

        return EditorGeometry::toEditor (design, editorWidth, editorHeight);
    }

    /** The layer count of the stack cell under position: a vertical stack counts
        8 at the top down to 1, a horizontal one 1 at the left up to 8. */
    int layerCountAt (juce::Rectangle<float> stack, juce::Point<float> position)
    {
        const bool vertical = stack.getHeight() > stack.getWidth();
        const float fraction = vertical ? (position.y - stack.getY()) / stack.getHeight()
                                        : (position.x - stack.getX()) / stack.getWidth();
        const int cell = juce::jlimit (0, 7, (int) std::floor (fraction * 8.0f));
        return vertical ? 8 - cell : cell + 1;
    }
}

void HalcyneAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // A right press opens the options menu wherever it lands.
    if (e.mods.isRightButtonDown())
    {
        openOptionsMenu();
        return;
    }

    const auto position = e.position;
    auto& tree = processorRef.parameters;
    const auto& layout = getActiveLayout();
    const int width = getWidth();
    const int height = getHeight();

    if (getOptionsBounds().contains (position))
    {
        openOptionsMenu();
        return;
    }

    if (const auto toggle = findHitArea (layout, "mode_toggle", width, height); toggle && toggle->contains (position))
    {
        toggleStudioMode();
        return;
    }

    if (const auto stack = findHitArea (layout, "layer_stack", width, height); stack && stack->contains (position))
    {
        ParameterChanges::setValue (tree, ParameterIds::morbel, (float) layerCountAt (*stack, position));
        repaint();
        return;
    }

    if (const auto freeze = findHitArea (layout, "freeze", width, height); freeze && freeze->contains (position))
    {
        ParameterChanges::setOn (tree, ParameterIds::freeze, ! SwitchParameter::isOn (getParameterValue (ParameterIds::freeze)));
        repaint();
        return;
    }

    if (const auto anim = findHitArea (layout, "anim", width, height); anim && anim->contains (position))
    {
        toggleAnimation();
        return;
    }

    const auto bar = getPresetBarBounds();
    if (bar.contains (position))
    {
        const int count = juce::jmax (1, processorRef.getNumPrograms());
        const int current = juce::jmax (0, processorRef.getCurrentProgram());

        // The arrow cells are squares as wide as the bar is high; their inner
        // edges belong to the middle.
        if (position.x < bar.getX() + bar.getHeight())
            processorRef.setCurrentProgram ((count - 1 + current) % count);
        else if (position.x > bar.getRight() - bar.getHeight())
            processorRef.setCurrentProgram ((current + 1) % count);
        else
            openPresetMenu();

        repaint();
    }
}
