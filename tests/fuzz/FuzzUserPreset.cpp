// A user preset file's text, as the preset bar reads it.
#include "FuzzSupport.h"
#include "presets/UserPresets.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = FuzzSupport::processor();
    const auto before = FuzzSupport::values (p);

    const bool accepted = UserPresets::applyBytes (data, size, p.apvts);

    FuzzSupport::checkInRange (p);
    if (! accepted)
        FuzzSupport::check (FuzzSupport::values (p) == before);
    return 0;
}
