#pragma once

#include "engine/LevelDetector.h"

// A level detector in one mode, prepared for a rate and a block size.
inline LevelDetector preparedDetector (int mode, double rate, int blockSize = 512)
{
    LevelDetector d;
    d.setMode (mode);
    d.prepare (rate, blockSize);
    return d;
}
