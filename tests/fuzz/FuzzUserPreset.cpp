// A user preset file's text, as the preset bar reads it.
#include "FuzzSupport.h"
#include "presets/UserPresets.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = FuzzSupport::processor();
    const auto before = FuzzSupport::values (p);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    bool accepted = false;
    if (auto xml = juce::parseXML (text))
        accepted = UserPresets::apply (*xml, p.apvts);

    FuzzSupport::checkInRange (p);
    if (! accepted)
        FuzzSupport::check (FuzzSupport::values (p) == before);
    return 0;
}
