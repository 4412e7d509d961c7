#include "OversamplingSet.h"

void OversamplingSet::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = maximumBlockSize;
    channels = 2;

    for (int choice = 1; choice < numChoices; ++choice)
    {
        auto os = std::make_unique<Oversampler> (choice);
        os->prepare (maximumBlockSize, channels);
        objects[(size_t) choice] = std::move (os);
    }
}

void OversamplingSet::reset() noexcept
{
    for (auto& os : objects)
        if (os != nullptr)
            os->reset();
}

void OversamplingSet::fillControlDelays (float value) noexcept
{
    for (auto& os : objects)
        if (os != nullptr)
            os->fillControlDelay (value);
}

Oversampler* OversamplingSet::get (int choice) const noexcept
{
    return choice >= 1 && choice < numChoices ? objects[(size_t) choice].get() : nullptr;
}

int OversamplingSet::latencyFor (int choice) const noexcept
{
    const auto* os = get (choice);
    return os != nullptr ? os->getLatencyInSamples() : 0;
}
