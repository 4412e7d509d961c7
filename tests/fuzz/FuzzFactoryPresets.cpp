// The factory preset document parser, and applying whatever it accepts.
#include "FuzzSupport.h"
#include "presets/FactoryPresets.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = FuzzSupport::processor();
    for (const auto& preset : FactoryPresets::parse (data, size))
    {
        FuzzSupport::check (preset.name.isNotEmpty());
        FactoryPresets::apply (preset, p.apvts);
        FuzzSupport::checkInRange (p);
    }
    return 0;
}
