// The factory preset document parser, and applying whatever it accepts.
#include "FuzzSupport.h"
#include "presets/FactoryPresets.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = FuzzSupport::processor();
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    for (const auto& preset : FactoryPresets::parse (text))
    {
        FuzzSupport::check (preset.name.isNotEmpty());
        FactoryPresets::apply (preset, p.apvts);
        FuzzSupport::checkInRange (p);
    }
    return 0;
}
