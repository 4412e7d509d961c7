// setStateInformation on arbitrary bytes.
#include "FuzzSupport.h"
#include "processor/SafeXml.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::checkLoad ([&] (VantorelAudioProcessor& p)
    {
        auto xml = SafeXml::fromStateBlob (data, (int) size);
        p.setStateInformation (data, (int) size);
        // Acceptance is judged from the bytes alone; otherwise checkLoad requires every parameter
        // and editor setting to be unchanged.
        return xml != nullptr && xml->hasTagName ("VantorelBandsParams");
    });
    return 0;
}
