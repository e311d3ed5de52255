#pragma once

#include "HalcyneAudioProcessor.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

/** A parameter's value in its own range, as the audio thread reads it. */
inline float parameterValue (HalcyneAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

/** Sets a parameter the way the editor does: one normalised, host-notifying change. */
inline void setParameter (HalcyneAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Every parameter's value by id. */
inline std::map<juce::String, float> parameterSnapshot (HalcyneAudioProcessor& processor)
{
    std::map<juce::String, float> values;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->paramID] = parameterValue (processor, ranged->paramID.toRawUTF8());

    return values;
}

/** Sets (or, given nothing, unsets) an environment variable for the life of the object.
    Windows keeps no empty variables: there an empty value unsets it. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* nameToUse, std::optional<std::string> value)
        : name (nameToUse)
    {
        if (const auto* old = std::getenv (name))
            previous = old;

        assign (value);
    }

    ~ScopedEnvironmentVariable() { assign (previous); }

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
    void assign (const std::optional<std::string>& value) const
    {
       #if defined (_WIN32)
        _putenv_s (name, value ? value->c_str() : "");
       #else
        if (value)
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
       #endif
    }

    const char* name;
    std::optional<std::string> previous;
};
