// What the plug-in promises, through the built VST3, on material of the kinds it meets: spoken
// phrases after room tone, hum or a fade-in, drums, non-finite samples. Levels are judged by
// libebur128; every row varies the rate, the detector, the preset and the host's block size.
#include "support/HostFixture.h"
#include "support/Material.h"

#include <cstdio>
#include <limits>
#include <tuple>

namespace
{
using Values = ParameterTexts;

Values presetValues (const juce::String& name)
{
    for (auto& [preset, values] : factoryPresets())
        if (preset == name)
            return values;
    ADD_FAILURE() << "no factory preset " << name;
    return {};
}

juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& in, double rate, int block, const Values& values)
{
    return renderAligned (in, rate, block, values);
}

enum class Start { silence, pinkNoise, hum, brownNoise, fadeIn };
const char* nameOf (Start s)
{
    switch (s)
    {
        case Start::silence: return "3 s of digital silence";
        case Start::pinkNoise: return "3 s of pink noise at -60 dBFS under it";
        case Start::hum: return "3 s of hum at -55 dBFS under it";
        case Start::brownNoise: return "1 s of brown noise at -50 dBFS under it";
        case Start::fadeIn: return "a 4 s fade-in from -40 dB";
    }
    return "";
}

// Speech at -17 LUFS after the given start.
juce::AudioBuffer<float> speechAfter (Start start, double rate)
{
    const auto voice = Material::speech (rate, -17.0);
    switch (start)
    {
        case Start::silence: return Material::after (QuietSignals::stereo ((int) (3 * rate)), voice);
        case Start::pinkNoise:
        {
            const auto bed = Material::pinkNoise (rate, 5.0, -60.0);
            return Material::after (QuietSignals::stereo ((int) (3 * rate)), voice, &bed);
        }
        case Start::hum:
        {
            const auto bed = Material::hum (rate, 1.0, -55.0);
            return Material::after (QuietSignals::stereo ((int) (3 * rate)), voice, &bed);
        }
        case Start::brownNoise:
        {
            const auto bed = Material::brownNoise (rate, 5.0, -50.0);
            return Material::after (QuietSignals::stereo ((int) (1 * rate)), voice, &bed);
        }
        case Start::fadeIn:
        {
            auto faded = voice;
            Material::fadeIn (faded, rate, 4.0, 40.0);
            return faded;
        }
    }
    return voice;
}
} // namespace

//==============================================================================
// Auto gain keeps the output's integrated loudness within 1 LU of the input's, whatever comes
// before the programme and whatever INPUT and MAKEUP are.
TEST (RealMaterial, AutoGainKeepsTheProgrammesLoudness)
{
    struct Row
    {
        const char* material;
        Start start;
        double rate;
        int block;
        Values values;
    };
    const std::vector<Row> rows {
        { "speech", Start::pinkNoise, 48000.0, 512, { { "AUTOGAIN", "1" } } },
        { "speech", Start::hum, 48000.0, 512, { { "AUTOGAIN", "1" } } },
        { "speech", Start::silence, 44100.0, 256, { { "AUTOGAIN", "1" } } },
        { "speech", Start::brownNoise, 96000.0, 1024, { { "AUTOGAIN", "1" }, { "DETMODE", "RMS" } } },
        { "speech", Start::fadeIn, 48000.0, 64, { { "AUTOGAIN", "1" }, { "DETMODE", "LOUD" } } },
        { "speech", Start::pinkNoise, 44100.0, 2048, { { "AUTOGAIN", "1" }, { "TARGET", "-24" }, { "DOWNRATIO", "4" }, { "DOWNKNEE", "6" } } },
        { "speech", Start::pinkNoise, 48000.0, 512, { { "AUTOGAIN", "1" }, { "INPUT", "8" } } },
        { "drums", Start::silence, 48000.0, 512, { { "AUTOGAIN", "1" }, { "INPUT", "10" } } },
        { "drums", Start::silence, 96000.0, 128, { { "AUTOGAIN", "1" }, { "INPUT", "-10" }, { "DETMODE", "RMS" } } },
        { "drums", Start::hum, 44100.0, 512, { { "AUTOGAIN", "1" }, { "MAKEUP", "6" } } },
    };
    std::vector<Row> all = rows;
    for (const char* preset : { "Maximizer", "Vocal Leveler", "Mastering Gentle Glue" })
    {
        auto values = presetValues (preset);
        values.push_back ({ "AUTOGAIN", "1" });
        all.push_back ({ juce::String (preset) == "Vocal Leveler" ? "speech" : "drums",
                         juce::String (preset) == "Vocal Leveler" ? Start::pinkNoise : Start::silence, 48000.0, 512, values });
    }

    for (const auto& row : all)
    {
        const auto in = juce::String (row.material) == "speech" ? speechAfter (row.start, row.rate)
                                                                : Material::after (QuietSignals::stereo ((int) (3 * row.rate)),
                                                                                   Material::drums (row.rate, 10.0, -8.0));
        juce::String what = juce::String (row.material) + " after " + nameOf (row.start) + ", " + juce::String (row.rate) + " Hz, blocks of "
                            + juce::String (row.block) + ":";
        for (auto& [id, value] : row.values)
            what << " " << id << "=" << value;
        const double before = Material::integrated (in, row.rate);
        const double after = Material::integrated (render (in, row.rate, row.block, row.values), row.rate);
        std::printf ("%-110s in %6.1f LUFS, out %6.1f LUFS\n", what.toRawUTF8(), before, after);
        EXPECT_NEAR (after, before, 1.0) << what;
    }
}

//==============================================================================
// Noise floors stay where they are in every detector: FLOOR is the same level whichever
// detector is chosen. Between spoken phrases the room tone neither swells nor is lifted.
TEST (RealMaterial, TheFloorHoldsNoiseFloorsInEveryDetector)
{
    constexpr double rate = 48000.0;
    struct Noise { const char* name; juce::AudioBuffer<float> samples; };
    const std::vector<Noise> noises {
        { "pink noise at -62 dBFS", Material::pinkNoise (rate, 3.0, -62.0) },
        { "brown noise at -64 dBFS", Material::brownNoise (rate, 3.0, -64.0) },
        { "hum at -61 dBFS", Material::hum (rate, 3.0, -61.0) },
    };
    for (const char* detector : { "RMS", "Peak", "LOUD" })
        for (const auto& noise : noises)
        {
            const Values values { { "DETMODE", detector }, { "FLOOR", "-58" } };
            const auto out = render (noise.samples, rate, 512, values);
            const int n = (int) (2.0 * rate), start = noise.samples.getNumSamples() - n;
            const double lift = QuietSignals::rmsDb (out, start, n) - QuietSignals::rmsDb (noise.samples, start, n);
            std::printf ("%-6s %-26s lifted %+5.1f dB\n", detector, noise.name, lift);
            EXPECT_LE (lift, 1.0) << detector << ", " << noise.name << " under a floor at -58 dB";
        }

    // Spoken phrases over room tone 4 dB under the floor: in the pauses the room stays put.
    const auto bed = Material::pinkNoise (rate, 6.0, -62.0);
    const auto voice = Material::speech (rate, -30.0);
    const auto in = Material::after (QuietSignals::stereo ((int) (1.0 * rate)), voice, &bed);
    for (const char* detector : { "RMS", "Peak", "LOUD" })
    {
        const auto out = render (in, rate, 256, { { "DETMODE", detector }, { "FLOOR", "-58" } });
        // The room tone alone: 50 ms stretches where the voice, and the 100 ms before them (the
        // boost of a phrase leaving with it), are 20 dB or more under the room.
        const auto voiceOnly = Material::after (QuietSignals::stereo ((int) (1.0 * rate)), voice);
        const int stretch = (int) (0.05 * rate), before = (int) (0.1 * rate);
        double worst = -100.0;
        for (int at = before; at + stretch <= in.getNumSamples(); at += stretch)
            if (QuietSignals::rmsDb (voiceOnly, at - before, before + stretch) < -82.0)
                worst = juce::jmax (worst, QuietSignals::rmsDb (out, at, stretch) - QuietSignals::rmsDb (in, at, stretch));
        std::printf ("%-6s room tone between phrases lifted at most %+5.1f dB\n", detector, worst);
        EXPECT_LE (worst, 2.0) << detector << ": room tone between phrases";
    }
}

//==============================================================================
// A steady fade-out passes through the floor without a cliff: no part of it comes out steeper
// than twice the input's slope, at any rate or detector.
TEST (RealMaterial, FadesPassThroughTheFloorSmoothly)
{
    for (const auto& [rate, detector, preset] : { std::tuple { 48000.0, "Peak", "" }, { 44100.0, "RMS", "" }, { 96000.0, "LOUD", "" },
                                                  { 48000.0, "", "Vocal Leveler" }, { 48000.0, "", "Dynamic Density" } })
    {
        // An organ-like tone (one pitch and its harmonics: a steady level, no beating) fading from
        // -30 to -80 dBFS RMS at 8 dB/s.
        constexpr double slope = 8.0, startDb = -30.0;
        const double seconds = 50.0 / slope;
        auto in = QuietSignals::stereo ((int) (seconds * rate));
        for (int i = 0; i < in.getNumSamples(); ++i)
        {
            const double t = i / rate;
            double y = 0.0;
            for (int h = 1; h <= 4; ++h)
                y += std::sin (QuietSignals::twoPi * 220.0 * h * t) / h;
            in.setSample (0, i, (float) y * QuietSignals::gainOf (startDb - 1.2 - slope * t));
        }
        QuietSignals::copyLeftToRight (in);

        Values values = juce::String (preset).isEmpty() ? Values { { "DETMODE", detector } } : presetValues (preset);
        values.push_back ({ "AUTOGAIN", "0" });
        const auto out = render (in, rate, 512, values);
        // Output level over 100 ms stretches, and its fall from one stretch to the next.
        const int stretch = (int) (0.1 * rate);
        double steepest = 0.0, at = 0.0;
        for (int i = stretch; i + stretch <= in.getNumSamples(); i += stretch)
        {
            const double fall = (QuietSignals::rmsDb (out, i - stretch, stretch) - QuietSignals::rmsDb (out, i, stretch)) / 0.1;
            if (fall > steepest)
                steepest = fall, at = QuietSignals::rmsDb (in, i, stretch);
        }
        std::printf ("%.0f Hz %-5s %-16s steepest fall %5.1f dB/s (input %.0f dB/s), where the input is at %.0f dBFS\n", rate, detector,
                     preset, steepest, slope, at);
        EXPECT_LE (steepest, 2.0 * slope + 1.0) << rate << " Hz, " << detector << preset;
    }
}

//==============================================================================
// Non-finite input is silence on the audio path: every output sample is finite and none is
// louder than the finite input around it (plus the static gains).
TEST (RealMaterial, NonFiniteInputComesOutAsSilence)
{
    constexpr double rate = 48000.0;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const char* clipper : { "OFF", "SOFT", "HARD" })
        for (const char* oversampling : { "OFF", "8x" })
            for (float bad : { nan, inf, -inf })
                for (bool bothChannels : { true, false })
                {
                    auto in = QuietSignals::pad (rate, 2.0, -20.0);
                    const float finitePeak = juce::jmax (in.getMagnitude (0, 0, in.getNumSamples()), in.getMagnitude (1, 0, in.getNumSamples()));
                    const int from = (int) (0.8 * rate), to = (int) (0.9 * rate);
                    for (int ch = 0; ch < (bothChannels ? 2 : 1); ++ch)
                        for (int i = from; i < to; ++i)
                            in.setSample (ch, i, bad);
                    const auto out = render (in, rate, 512, { { "CLIPMODE", clipper }, { "OVERSAMPLING", oversampling } });
                    bool finite = true;
                    float peak = 0.0f;
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < out.getNumSamples(); ++i)
                            finite = finite && std::isfinite (out.getSample (ch, i)), peak = juce::jmax (peak, std::abs (out.getSample (ch, i)));
                    const auto what = juce::String (clipper) + " clipper, oversampling " + oversampling + ", " + juce::String (bad)
                                      + (bothChannels ? " in both channels" : " in one channel");
                    EXPECT_TRUE (finite) << what;
                    // The defaults lift a -20 dBFS pad by a few dB at most (it lies above the lower threshold's knee).
                    EXPECT_LE (peak, finitePeak * 2.0f) << what;
                }
}

//==============================================================================
// A hit after silence, room tone or a quiet pad comes out no louder than it went in (plus the
// static gains), in every detector, at every rate, with and without lookahead, and in the
// factory presets that detect RMS or loudness.
TEST (RealMaterial, HitsNeverComeOutLouderThanTheyWentIn)
{
    struct Row { double rate; Values values; };
    std::vector<Row> rows;
    for (double rate : { 44100.0, 96000.0 })
        for (const char* detector : { "RMS", "Peak", "LOUD" })
            for (const char* lookahead : { "0", "5.1" })
                rows.push_back ({ rate, { { "DETMODE", detector }, { "LOOKAHEAD", lookahead } } });
    for (const char* preset : { "Mastering Gentle Glue", "Dynamic Density", "Vocal Leveler", "Drum Bus Enhancer" })
        rows.push_back ({ 48000.0, presetValues (preset) });

    for (const auto& row : rows)
    {
        juce::String what;
        double input = 0.0, makeup = 0.0;
        for (auto& [id, value] : row.values)
        {
            what << id << "=" << value << " ";
            if (id == "INPUT")
                input = value.getDoubleValue();
            if (id == "MAKEUP")
                makeup = value.getDoubleValue();
        }
        double worst = -100.0;
        for (auto hit : { QuietSignals::Hit::snare, QuietSignals::Hit::kick })
            for (int before = 0; before < 3; ++before)
            {
                const double rate = row.rate;
                const int at = (int) (1.5 * rate), length = (int) (0.5 * rate);
                auto in = before == 0 ? QuietSignals::stereo (2 * (int) rate)
                                      : before == 1 ? Material::pinkNoise (rate, 2.0, -70.0) : QuietSignals::pad (rate, 2.0, -40.0 - input);
                if (before == 2)
                    for (int ch = 0; ch < 2; ++ch)
                        in.applyGain (ch, at, in.getNumSamples() - at, 0.0f);
                QuietSignals::addHit (in, rate, at, hit, (hit == QuietSignals::Hit::snare ? -20.0 : -16.0) - input);
                const auto out = render (in, rate, 512, row.values);
                const double over = QuietSignals::peakDb (out, at, length) - QuietSignals::peakDb (in, at, length) - input - makeup;
                worst = juce::jmax (worst, over);
                EXPECT_LE (over, 0.1) << what << (hit == QuietSignals::Hit::snare ? "snare" : "kick") << " after "
                                      << (before == 0 ? "silence" : before == 1 ? "room tone" : "a quiet pad") << " at " << rate << " Hz";
            }
        std::printf ("%.0f Hz %-60s hits come out at most %+5.1f dB over their input\n", row.rate, what.toRawUTF8(), worst);
    }
}

//==============================================================================
// The output does not depend on the host's block size, oversampled or not: drums after silence
// through every oversampling choice come out the same, to the bit, at blocks of 64 to 2048. At a
// length that is not a multiple of eight the side-chain filters, which run eight samples side by
// side, round in another order: a difference far below anything heard is allowed there.
TEST (RealMaterial, TheOutputDoesNotDependOnTheBlockSize)
{
    constexpr double rate = 48000.0;
    const auto in = Material::after (QuietSignals::stereo ((int) (0.5 * rate)), Material::drums (rate, 2.0, -6.0));
    for (const char* oversampling : { "OFF", "2x", "4x", "8x" })
    {
        const Values values { { "OVERSAMPLING", oversampling }, { "CLIPMODE", "SOFT" }, { "MAKEUP", "6" } };
        const auto reference = render (in, rate, 512, values);
        for (int block : { 64, 333, 2048 })
        {
            const auto out = render (in, rate, block, values);
            float largest = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < in.getNumSamples(); ++i)
                    largest = juce::jmax (largest, std::abs (out.getSample (ch, i) - reference.getSample (ch, i)));
            EXPECT_LE (largest, block % 8 == 0 ? 0.0f : 1.0e-7f)
                << "oversampling " << oversampling << ", blocks of " << block << " against 512: " << juce::Decibels::gainToDecibels (largest) << " dBFS";
        }
    }
}

// With the host's bypass on from the first block, the output is the input delayed by the
// latency from the first sample: nothing processed leaks in.
TEST (RealMaterial, AHostBypassFromTheStartPassesTheInputUntouched)
{
    constexpr double rate = 48000.0;
    const auto in = Material::drums (rate, 1.0, -3.0);
    for (const char* oversampling : { "OFF", "4x" })
    {
        const auto out = renderAligned (in, rate, 256, { { "MAKEUP", "12" }, { "OVERSAMPLING", oversampling } }, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < in.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (ch, i), in.getSample (ch, i)) << oversampling << ", sample " << i;
    }
}
