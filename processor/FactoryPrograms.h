#pragma once

#include <array>

/** One built-in program: its name, the eight knob values in the order morbel,
    detune, span, valve, width, mix, drive, drift, and the freeze flag. */
struct FactoryProgram
{
    const char* name;
    std::array<float, 8> knobValues;
    bool freeze;
};

/** Parameter ids of the eight knobs, in the order of FactoryProgram::knobValues. */
extern const std::array<const char*, 8> knobParameterIds;

extern const std::array<FactoryProgram, 11> factoryPrograms;
