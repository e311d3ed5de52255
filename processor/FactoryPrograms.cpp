#include "FactoryPrograms.h"

// clang-format off
const std::array<FactoryProgram, 11> factoryPrograms { {
    //  name                  morbel detune span  valve width mix   drive drift   freeze
    { "Instant Wall",       { 3.0f, 0.30f, 0.60f, 0.00f, 0.60f, 0.85f, 0.00f, 0.00f }, false },
    { "Doom Cathedral",     { 4.0f, 0.45f, 1.00f, 0.60f, 0.85f, 0.92f, 0.00f, 0.00f }, false },
    { "Double Morbel",      { 2.0f, 0.62f, 0.05f, 0.22f, 0.55f, 0.70f, 0.00f, 0.00f }, false },
    { "Delayed Reaction",   { 4.0f, 0.35f, 0.80f, 0.88f, 0.80f, 0.85f, 0.00f, 0.00f }, false },
    { "Micromorbel",        { 2.0f, 0.25f, 0.25f, 0.30f, 0.45f, 0.45f, 0.00f, 0.00f }, false },
    { "Total Overmorbel",   { 4.0f, 0.80f, 1.00f, 1.00f, 1.00f, 1.00f, 0.00f, 0.00f }, false },
    { "Eight Storeys",      { 8.0f, 0.50f, 1.00f, 0.65f, 1.00f, 0.95f, 0.30f, 0.20f }, false },
    { "Molten Wall",        { 6.0f, 0.35f, 0.75f, 0.45f, 0.90f, 0.90f, 0.75f, 0.25f }, false },
    { "Drift Reactor",      { 5.0f, 0.30f, 0.65f, 0.35f, 0.85f, 0.80f, 0.15f, 0.85f }, false },
    { "Frozen Monolith",    { 7.0f, 0.40f, 1.00f, 0.70f, 1.00f, 1.00f, 0.25f, 0.45f }, true  },
    { "Cryo Cathedral",     { 8.0f, 0.45f, 1.00f, 0.85f, 1.00f, 1.00f, 0.40f, 0.55f }, true  },
} };
// clang-format on
