#include "LayerEngine.h"

// Skeleton: the engine lands with its own change.

LayerEngine::LayerEngine() = default;
void LayerEngine::prepare (double rate) { sampleRate = rate; }
void LayerEngine::process (juce::AudioBuffer<float>&) noexcept {}
