#include "OversamplingSet.h"

#include <cmath>

void OversamplingSet::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = maximumBlockSize;
    channels = 2;

    using OS = juce::dsp::Oversampling<float>;
    for (int choice = 1; choice < numChoices; ++choice)
    {
        // Integer latency: the framework adds the fractional part, so that the delay is a whole
        // number of samples that the dry path and the host compensation can match exactly.
        auto os = std::make_unique<OS> (static_cast<size_t> (channels), static_cast<size_t> (choice),
                                        OS::filterHalfBandFIREquiripple, true, true);
        os->initProcessing (static_cast<size_t> (juce::jmax (1, maximumBlockSize)));
        os->reset();
        latencies[(size_t) choice] = static_cast<int> (std::lround (os->getLatencyInSamples()));
        objects[(size_t) choice] = std::move (os);
    }
}

void OversamplingSet::reset() noexcept
{
    for (auto& os : objects)
        if (os != nullptr)
            os->reset();
}

juce::dsp::Oversampling<float>* OversamplingSet::get (int choice) const noexcept
{
    return choice >= 1 && choice < numChoices ? objects[(size_t) choice].get() : nullptr;
}

int OversamplingSet::latencyFor (int choice) const noexcept
{
    return choice >= 1 && choice < numChoices ? latencies[(size_t) choice] : 0;
}
