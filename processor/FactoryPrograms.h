#pragma once

#include "ParameterIds.h"

#include <array>

/** One built-in program: its name, the eight knob values in the order morbel,
    detune, span, valve, width, mix, drive, drift, and the freeze flag. */
struct FactoryProgram
{
    const char* name;
    std::array<float, 8> knobValues;
    bool freeze;
};

extern const std::array<FactoryProgram, 11> factoryPrograms;
