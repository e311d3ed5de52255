/*
 * Feeds arbitrary bytes to the PARAMS state reader; every value it returns must be absent or
 * finite.
 */
#include "FuzzTarget.h"
#include "ParameterTreeText.h"

#include <cmath>

HALCYNE_FUZZ_TARGET ("StateBlock")
{
    if (const auto values = ParameterTreeText::readStateBlock (data, size, "PARAMS"))
        for (const auto& [id, value] : *values)
            FUZZ_EXPECT (! value || std::isfinite (*value));
}
