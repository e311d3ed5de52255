// Time to render one editor frame at the editor's initial size, for both skins.
// "Frame" renders the whole editor (background, knobs and overlay); the "Literal"
// variants draw everything from scratch every frame, the others with the editor's
// size-keyed picture caches. "Tick" renders what one 30 Hz animation tick repaints:
// only the area that moved, cleared and painted through a clip of exactly it, as
// the window's peer does.

#include "../tests/support/EditorTestAccess.h"
#include "HalcyneAudioProcessor.h"
#include "HalcyneAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

namespace
{
    void setParameter (HalcyneAudioProcessor& processor, const char* id, float value)
    {
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    enum class Repaint { whole, literal, tick };

    // One frame or tick each, kept out of line so that an instruction count (callgrind's
    // --toggle-collect) can take exactly the frames and ticks, without the set-up.
    [[gnu::noinline]] void paintOneFrame (HalcyneAudioProcessorEditor& editor, juce::Image& frame)
    {
        EditorTestAccess::animTime (editor) += 1.0f / 30.0f;
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
    }

    [[gnu::noinline]] void paintOneTick (HalcyneAudioProcessorEditor& editor, juce::Image& frame)
    {
        const float previousTime = EditorTestAccess::animTime (editor);
        EditorTestAccess::timerCallback (editor); // moves the clock on
        auto area = editor.getMovingArea (previousTime);
        area.add (editor.getMovingArea (EditorTestAccess::animTime (editor)));
        for (const auto& part : area)
            frame.clear (part);
        juce::LowLevelGraphicsSoftwareRenderer context (frame, {}, area);
        juce::Graphics g (context);
        editor.paintEntireComponent (g, true);
    }

    void renderEditorFrames (benchmark::State& state, bool studio, Repaint repaint)
    {
        HalcyneAudioProcessor processor;
        setParameter (processor, ParameterIds::morbel, 5.0f);
        setParameter (processor, ParameterIds::detune, 0.45f);
        setParameter (processor, ParameterIds::span, 0.6f);
        setParameter (processor, ParameterIds::valve, 0.3f);
        setParameter (processor, ParameterIds::width, 0.7f);
        setParameter (processor, ParameterIds::mix, 0.55f);
        setParameter (processor, ParameterIds::drive, 0.4f);
        setParameter (processor, ParameterIds::drift, 0.35f);
        setParameter (processor, ParameterIds::animate, 1.0f);
        setParameter (processor, ParameterIds::studio, studio ? 1.0f : 0.0f);
        processor.engine.outputLevel.store (0.5f);

        HalcyneAudioProcessorEditor editor (processor);
        editor.applyMode();
        EditorTestAccess::tourOverlay (editor).setVisible (false);
        EditorTestAccess::setLiteralPainting (editor, repaint == Repaint::literal);

        // A window under X paints into an image with alpha, as here.
        juce::Image frame (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        {
            // The first frame fills the caches; what is measured is the steady state.
            juce::Graphics g (frame);
            editor.paintEntireComponent (g, true);
        }

        for (auto _ : state)
        {
            if (repaint == Repaint::tick)
                paintOneTick (editor, frame);
            else
                paintOneFrame (editor, frame);
            benchmark::DoNotOptimize (frame.getPixelAt (0, 0));
        }
    }

    void labFrame (benchmark::State& state) { renderEditorFrames (state, false, Repaint::whole); }
    void labFrameLiteral (benchmark::State& state) { renderEditorFrames (state, false, Repaint::literal); }
    void labTick (benchmark::State& state) { renderEditorFrames (state, false, Repaint::tick); }
    void studioFrame (benchmark::State& state) { renderEditorFrames (state, true, Repaint::whole); }
    void studioFrameLiteral (benchmark::State& state) { renderEditorFrames (state, true, Repaint::literal); }
    void studioTick (benchmark::State& state) { renderEditorFrames (state, true, Repaint::tick); }
}

BENCHMARK (labFrame)->Unit (benchmark::kMillisecond)->Repetitions (7)->ReportAggregatesOnly (true);
BENCHMARK (labFrameLiteral)->Unit (benchmark::kMillisecond)->Repetitions (7)->ReportAggregatesOnly (true);
BENCHMARK (labTick)->Unit (benchmark::kMillisecond)->Repetitions (7)->ReportAggregatesOnly (true);
BENCHMARK (studioFrame)->Unit (benchmark::kMillisecond)->Repetitions (7)->ReportAggregatesOnly (true);
BENCHMARK (studioFrameLiteral)->Unit (benchmark::kMillisecond)->Repetitions (7)->ReportAggregatesOnly (true);
BENCHMARK (studioTick)->Unit (benchmark::kMillisecond)->Repetitions (7)->ReportAggregatesOnly (true);
