// setStateInformation on arbitrary bytes.
#include "FuzzSupport.h"
#include "processor/SafeXml.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = FuzzSupport::processor();
    const auto before = FuzzSupport::values (p);
    const int width = p.editorWidth;

    auto xml = SafeXml::fromStateBlob (data, (int) size);
    const bool accepted = xml != nullptr && xml->hasTagName ("VantorelBandsParams");

    p.setStateInformation (data, (int) size);
    FuzzSupport::checkInRange (p);
    if (! accepted)
        FuzzSupport::check (FuzzSupport::values (p) == before && p.editorWidth == width);
    return 0;
}
