#pragma once

#include <array>

/** The ids of the processor's twelve parameters, as stored in the state block and
    the preset files. Code names a parameter only through these constants, so a
    misspelt id fails to compile instead of silently reading nothing. */
namespace ParameterIds
{
    inline constexpr const char* morbel = "morbel";
    inline constexpr const char* detune = "detune";
    inline constexpr const char* span = "span";
    inline constexpr const char* valve = "valve";
    inline constexpr const char* width = "width";
    inline constexpr const char* mix = "mix";
    inline constexpr const char* drive = "drive";
    inline constexpr const char* drift = "drift";
    inline constexpr const char* freeze = "freeze";
    inline constexpr const char* animate = "animate";
    inline constexpr const char* bypass = "bypass";
    inline constexpr const char* studio = "studio";
}

/** The eight knob parameters, in the order of FactoryProgram::knobValues. The
    knobs' circles in the skin layouts carry the same ids. */
inline constexpr std::array<const char*, 8> knobParameterIds {
    ParameterIds::morbel, ParameterIds::detune, ParameterIds::span, ParameterIds::valve,
    ParameterIds::width, ParameterIds::mix, ParameterIds::drive, ParameterIds::drift
};

/** The switches (freeze, animate, bypass, studio) are stored as 0 or 1 in a float;
    anything above the middle counts as on. */
namespace SwitchParameter
{
    constexpr bool isOn (float value) noexcept { return value > 0.5f; }
}
