// Time to render one whole editor frame (background, knobs and overlay) at the
// editor's initial size, as the 30 Hz animation repaint does, for both skins.
// The "Literal" variants draw everything from scratch every frame; the others
// are what the editor ships, with its size-keyed picture caches.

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

    void renderEditorFrames (benchmark::State& state, bool studio, bool literal)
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
        EditorTestAccess::setLiteralPainting (editor, literal);

        juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
        {
            // The first frame fills the caches; what is measured is the steady state.
            juce::Graphics g (frame);
            editor.paintEntireComponent (g, true);
        }

        for (auto _ : state)
        {
            EditorTestAccess::animTime (editor) += 1.0f / 30.0f;
            juce::Graphics g (frame);
            editor.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (frame.getPixelAt (0, 0));
        }
    }

    void labFrame (benchmark::State& state) { renderEditorFrames (state, false, false); }
    void labFrameLiteral (benchmark::State& state) { renderEditorFrames (state, false, true); }
    void studioFrame (benchmark::State& state) { renderEditorFrames (state, true, false); }
    void studioFrameLiteral (benchmark::State& state) { renderEditorFrames (state, true, true); }
}

BENCHMARK (labFrame)->Unit (benchmark::kMillisecond)->Repetitions (7)->ReportAggregatesOnly (true);
BENCHMARK (labFrameLiteral)->Unit (benchmark::kMillisecond)->Repetitions (7)->ReportAggregatesOnly (true);
BENCHMARK (studioFrame)->Unit (benchmark::kMillisecond)->Repetitions (7)->ReportAggregatesOnly (true);
BENCHMARK (studioFrameLiteral)->Unit (benchmark::kMillisecond)->Repetitions (7)->ReportAggregatesOnly (true);
