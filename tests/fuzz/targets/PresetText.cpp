/*
 * Feeds arbitrary bytes to the preset text reader as text and aborts when any value it returns is
 * present but not finite.
 */
#include "FuzzTarget.h"
#include "ParameterTreeText.h"

#include <cmath>
#include <string_view>

HALCYNE_FUZZ_TARGET ("PresetText")
{
    const std::string_view text { reinterpret_cast<const char*> (data), size };

    if (const auto values = ParameterTreeText::readPresetText (text, "PARAMS"))
        for (const auto& [id, value] : *values)
            FUZZ_EXPECT (! value || std::isfinite (*value));
}
