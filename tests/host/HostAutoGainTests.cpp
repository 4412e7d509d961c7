// Auto gain through the built VST3, judged by libebur128: it restores what the processing took,
// and a reopened session or a silent start sounds as the uninterrupted render did.
#include "support/HostFixture.h"
#include "support/Loudness.h"
#include "support/Material.h"

namespace
{
constexpr double rate = 48000.0;

// Pink noise, each channel of its own, scaled by 'gain'.
juce::AudioBuffer<float> pinkNoise (int n, float gain, int seed)
{
    juce::AudioBuffer<float> buffer (2, n);
    for (int ch = 0; ch < 2; ++ch)
    {
        juce::Random random (seed + ch);
        Material::PinkFilter pink;
        for (int i = 0; i < n; ++i)
            buffer.setSample (ch, i, gain * 0.11f * (float) pink.next (random.nextDouble() * 2.0 - 1.0));
    }
    return buffer;
}

// Something like a short piece of music: a kick every half second, a chord whose level changes
// between bars, and a little noise, with a quieter passage in the middle.
juce::AudioBuffer<float> programme (int n)
{
    juce::AudioBuffer<float> buffer (2, n);
    juce::Random random (21);
    const double freqs[] = { 220.0, 277.2, 329.6, 440.0 };
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double beat = std::fmod (t, 0.5);
        const double kick = 0.6 * std::exp (-beat * 18.0) * std::sin (juce::MathConstants<double>::twoPi * (50.0 + 80.0 * std::exp (-beat * 30.0)) * beat);
        const int bar = (int) (t / 2.0);
        const double level = bar % 3 == 1 ? 0.05 : 0.2;
        double chord = 0.0;
        for (double f : freqs)
            chord += std::sin (juce::MathConstants<double>::twoPi * f * (1.0 + 0.25 * (bar % 2)) * t);
        const double noise = 0.02 * (random.nextDouble() * 2.0 - 1.0);
        buffer.setSample (0, i, (float) (kick + level * chord * 0.5 + noise));
        buffer.setSample (1, i, (float) (kick + level * chord * 0.45 - noise));
    }
    return buffer;
}

struct Setting { const char* name; std::vector<std::pair<const char*, const char*>> values; };

const std::vector<Setting>& losingSettings()
{
    static const std::vector<Setting> settings = {
        { "gentle", { { "TARGET", "-20" }, { "DOWNRATIO", "3" }, { "UPWRATIO", "1" } } },
        { "firm", { { "TARGET", "-24" }, { "DOWNRATIO", "4" }, { "DOWNKNEE", "6" }, { "UPWRATIO", "1" } } },
        { "heavy", { { "TARGET", "-24" }, { "DOWNRATIO", "6" }, { "DOWNKNEE", "6" }, { "UPWRATIO", "1" } } },
        { "crushing", { { "TARGET", "-30" }, { "DOWNRATIO", "20" }, { "DOWNKNEE", "0" }, { "UPWRATIO", "1" }, { "DETMODE", "RMS" } } },
    };
    return settings;
}

std::unique_ptr<juce::AudioPluginInstance> pluginWith (const Setting& setting, bool autoGain)
{
    auto plugin = loadOrFail (vst3Bundle(), rate, 512);
    for (const auto& [id, value] : setting.values)
        setText (*plugin, id, value);
    setText (*plugin, "AUTOGAIN", autoGain ? "1" : "0");
    return plugin;
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float> buffer)
{
    PluginHost::prepare (plugin, rate, 512);
    processInBlocks (plugin, buffer, 512);
    return buffer;
}
} // namespace

TEST (HostAutoGain, RestoresTheLoudnessTheProcessingTook)
{
    const int n = (int) (8 * rate);
    for (const auto& [signalName, input] : { std::pair { "pink noise", pinkNoise (n, 1.0f, 5) }, std::pair { "programme", programme (n) } })
        for (const auto& setting : losingSettings())
        {
            SCOPED_TRACE (std::string (signalName) + ", " + setting.name);
            const double in = Loudness::shortTerm (input, rate);
            auto off = pluginWith (setting, false);
            const double lost = in - Loudness::shortTerm (render (*off, input), rate);
            EXPECT_GE (lost, 3.0) << "the setting takes away at least 3 LU";
            EXPECT_LE (lost, 15.0);

            auto on = pluginWith (setting, true);
            const auto out = render (*on, input);
            const double restored = Loudness::shortTerm (out, rate);
            EXPECT_NEAR (restored, in, 1.0) << "lost " << lost << " LU without auto gain";

            // The correction holds once measured: the output's loudness no longer moves.
            if (juce::String (signalName) == "pink noise")
            {
                EXPECT_NEAR (Loudness::shortTerm (out, rate, (int) (5 * rate)), restored, 0.3);
            }
        }
}

TEST (HostAutoGain, AReopenedSessionOrASilentStartSoundsAsTheUninterruptedRender)
{
    const int n = (int) (8 * rate);
    const auto music = programme (n);
    const auto& setting = losingSettings()[1];

    // Uninterrupted: auto gain measures the first part of the music; the state is saved later.
    auto first = pluginWith (setting, true);
    PluginHost::prepare (*first, rate, 512);
    auto uninterrupted = music;
    juce::AudioBuffer<float> head (uninterrupted.getArrayOfWritePointers(), 2, 0, n / 2);
    processInBlocks (*first, head, 512);
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    juce::AudioBuffer<float> tail (uninterrupted.getArrayOfWritePointers(), 2, n / 2, n - n / 2);
    processInBlocks (*first, tail, 512);
    const double reference = Loudness::shortTerm (uninterrupted, rate);

    // The session reopened: a new instance restores the state and plays the music from the start.
    auto reopened = loadOrFail (vst3Bundle(), rate, 512);
    reopened->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_NEAR (Loudness::shortTerm (render (*reopened, music), rate), reference, 0.2) << "after reopening";

    // A second of silence before the music: the measurement waits for the music.
    auto late = pluginWith (setting, true);
    juce::AudioBuffer<float> withSilence (2, n + (int) rate);
    withSilence.clear();
    for (int ch = 0; ch < 2; ++ch)
        withSilence.copyFrom (ch, (int) rate, music, ch, 0, n);
    EXPECT_NEAR (Loudness::shortTerm (render (*late, withSilence), rate), reference, 0.2) << "after a silent second";
}
