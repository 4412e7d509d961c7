/*
 * Keeps one oversampler per choice other than OFF, all prepared against one pair of top-rate
 * buffers sized for the largest of them. Switching choice resets every oversampler and seeds each
 * control delay with the gains last applied.
 */
#include "OversamplingSet.h"

void OversamplingSet::prepare (int maximumBlockSize, int choice)
{
    activeChoice = juce::jlimit (0, numChoices - 1, choice);
    // The engine hands them a piece at a time.
    const int longest = juce::jmin (juce::jmax (1, maximumBlockSize), Oversampler::piece);

    int audioSamples = 1, controlSamples = 1;
    // Slot 0 stays empty; OFF has no oversampler.
    for (int choice = 1; choice < numChoices; ++choice)
    {
        auto os = std::make_unique<Oversampler> (choice);
        audioSamples = juce::jmax (audioSamples, os->topRateSamples (longest));
        controlSamples = juce::jmax (controlSamples, os->controlSamples (longest));
        objects[(size_t) choice] = std::move (os);
    }
    // Sized for whichever choice needs the most, so every choice fits.
    shared.audio.setSize (channels, audioSamples);
    shared.control.setSize (Oversampler::controlChannels, controlSamples);
    for (int choice = 1; choice < numChoices; ++choice)
        objects[(size_t) choice]->prepare (longest, channels, &shared);
}

void OversamplingSet::reset() noexcept
{
    for (auto& os : objects)
        if (os != nullptr)
            os->reset();
}

void OversamplingSet::setActive (int choice, const float* gains) noexcept
{
    choice = juce::jlimit (0, numChoices - 1, choice);
    // The same choice again changes nothing, and the running state is kept.
    if (choice == activeChoice)
        return;
    activeChoice = choice;
    reset();
    fillControlDelays (gains);
}

void OversamplingSet::fillControlDelays (const float* gains) noexcept
{
    for (auto& os : objects)
        if (os != nullptr)
            for (int ch = 0; ch < Oversampler::controlChannels; ++ch)
                os->fillControlDelay (gains[ch], ch);
}

Oversampler* OversamplingSet::get (int choice) const noexcept
{
    // Gives nullptr for OFF, for an out-of-range choice, and before prepare() has filled the
    // slots.
    return choice >= 1 && choice < numChoices ? objects[(size_t) choice].get() : nullptr;
}

int OversamplingSet::latencyFor (int choice) const noexcept
{
    const auto* os = get (choice);
    return os != nullptr ? os->getLatencyInSamples() : 0;
}
