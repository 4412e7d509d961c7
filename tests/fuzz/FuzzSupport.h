#pragma once

#include "parameters/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The entry points libFuzzer calls: each target defines the second, this header the first.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// Shared by the fuzz targets (each includes this once): one processor for the whole run, and the
// checks every input must pass: each parameter finite and inside its range, and a rejected input
// changes nothing.
namespace FuzzSupport
{
// Made once and never destroyed: the fuzzer exits from inside its own loop, and tearing JUCE
// down in the middle of static destruction would crash or hang for reasons that are not the
// input's. A normal end of the run leaves at once (crashes leave through their own exit path).
inline VantorelAudioProcessor& processor()
{
    static const int exitQuietly = std::atexit ([] { std::_Exit (0); });
    juce::ignoreUnused (exitQuietly);
    static juce::ScopedJuceInitialiser_GUI* juceInit = new juce::ScopedJuceInitialiser_GUI();
    static VantorelAudioProcessor* p = new VantorelAudioProcessor();
    juce::ignoreUnused (juceInit);
    return *p;
}

// Every parameter, then the editor settings a state carries.
inline std::vector<float> values (VantorelAudioProcessor& p)
{
    std::vector<float> v;
    for (auto* id : Parameters::ids)
        v.push_back (p.apvts.getRawParameterValue (id)->load());
    v.insert (v.end(), { (float) p.editorWidth, (float) p.editorHeight, p.darkTheme ? 1.0f : 0.0f });
    return v;
}

inline void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}

inline void checkInRange (VantorelAudioProcessor& p)
{
    for (auto* id : Parameters::ids)
    {
        const float v = p.apvts.getRawParameterValue (id)->load();
        const auto& range = p.apvts.getParameterRange (id);
        check (std::isfinite (v) && v >= range.start && v <= range.end);
    }
}

// Runs one load that says whether it took its input, then checks the outcome.
template <typename Load>
void checkLoad (Load&& load)
{
    auto& p = processor();
    const auto before = values (p);
    const bool accepted = load (p);
    checkInRange (p);
    if (! accepted)
        check (values (p) == before);
}
} // namespace FuzzSupport

// The processor (and the framework under it) is made before the first input.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::processor();
    return 0;
}
