#pragma once

#include "FuzzTarget.h"

#include <vector>

namespace HalcyneFuzz
{
    struct Target
    {
        const char* name;
        Entry entry;
    };

    /** Every target built into this binary. */
    const std::vector<Target>& targets();
}
