// A user preset file's text, as the preset bar reads it.
#include "FuzzSupport.h"
#include "presets/UserPresets.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::checkLoad ([&] (VantorelAudioProcessor& p) { return UserPresets::applyBytes (data, size, p.apvts); });
    return 0;
}
