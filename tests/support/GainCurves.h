#pragma once

#include "engine/GainComputer.h"

// A gain curve ready to use, as the engine sets one up from its settings.
inline GainComputer makeCurve (float threshold, float ratio, float knee)
{
    GainComputer c;
    c.setCurve (threshold, ratio, knee);
    return c;
}
