#include "PitchLayer.h"

// Skeleton.
float PitchLayer::readCubic (float) const { return 0.0f; }
