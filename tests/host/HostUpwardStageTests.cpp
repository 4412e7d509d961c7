// The upward stage on what it meets at low levels, through the built VST3, at the defaults and at
// every factory preset: noise floors and dither stay down, quiet music is lifted, no hit after a
// quiet passage comes out louder than it went in, and LF Bias never makes it boost bass.
#include "support/HostFixture.h"
#include "support/QuietSignals.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
using namespace QuietSignals;
using Values = ParameterTexts;

constexpr double rate = 48000.0;

struct Setting
{
    juce::String name;
    Values values;
};

// The defaults, then every factory preset.
std::vector<Setting> settings()
{
    std::vector<Setting> all { { "Defaults", {} } };
    for (auto& [name, values] : factoryPresets())
        all.push_back ({ name, values });
    return all;
}

juce::String valueOf (const Values& values, const char* id, const char* otherwise)
{
    for (auto& [key, value] : values)
        if (key == id)
            return value;
    return otherwise;
}

// The setting's own level numbers: the target and the static gains around the dynamics.
double targetOf (const Setting& s) { return valueOf (s.values, "TARGET", "-12").getDoubleValue(); }
double inputOf (const Setting& s) { return valueOf (s.values, "INPUT", "0").getDoubleValue(); }
double staticGainOf (const Setting& s) { return inputOf (s) + valueOf (s.values, "MAKEUP", "0").getDoubleValue(); }

// Renders 'in' through a fresh instance at the setting, then the overrides.
juce::AudioBuffer<float> render (const Setting& s, const juce::AudioBuffer<float>& in, const Values& overrides = {})
{
    auto values = s.values;
    values.insert (values.end(), overrides.begin(), overrides.end());
    return renderAligned (in, rate, 512, values);
}

// How much a render lifted the last 'seconds' of its input, beyond the static gains.
double liftOf (const Setting& s, const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double seconds)
{
    const int n = (int) (seconds * rate), start = in.getNumSamples() - n;
    return rmsDb (out, start, n) - rmsDb (in, start, n) - staticGainOf (s);
}

// Gain per 20 ms segment where the segment is part of the programme (every sample marked),
// whether the segment's level is 'lowestDb' or more, and its RMS and peak levels.
struct Segment
{
    double gain;
    bool loudEnough;
    double rms, peak;
};
std::vector<Segment> segmentGains (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out,
                                   const std::vector<bool>& marked, double lowestDb)
{
    constexpr int segment = 960;
    std::vector<Segment> gains;
    for (int start = 0; start + segment <= in.getNumSamples(); start += segment)
    {
        bool all = true;
        for (int i = start; i < start + segment && all; ++i)
            all = marked[(size_t) i];
        if (all)
            gains.push_back ({ rmsDb (out, start, segment) - rmsDb (in, start, segment), rmsDb (in, start, segment) >= lowestDb,
                               // the peak as the boost's ceiling sees it: the lookahead window and the hold around
                               rmsDb (in, start, segment), peakDb (in, juce::jmax (0, start - segment / 2),
                                                                    juce::jmin (in.getNumSamples() - juce::jmax (0, start - segment / 2), 2 * segment)) });
    }
    return gains;
}

bool sanitized() { return VANTOREL_SANITIZED; }
} // namespace

//==============================================================================
TEST (UpwardStage, NoiseFloorsDitherAndFadeTailsAreLiftedAtMostSixDecibels)
{
    for (const auto& s : settings())
    {
        SCOPED_TRACE (s.name.toStdString());
        const auto noise = noiseFloor (rate, 4.0, -70.0);
        const auto dither = dither16 (rate, 4.0);
        const auto fade = fadeOut (rate, 6.0, -20.0, 59.0);
        const double noiseLift = liftOf (s, noise, render (s, noise), 2.0);
        const double ditherLift = liftOf (s, dither, render (s, dither), 2.0);
        const auto fadeOut = render (s, fade);
        const double tailLift = liftOf (s, fade, fadeOut, 0.3);
        const double depthIn = rmsDb (fade, 0, 24000) - rmsDb (fade, fade.getNumSamples() - 24000, 24000);
        const double depthOut = rmsDb (fadeOut, 0, 24000) - rmsDb (fadeOut, fade.getNumSamples() - 24000, 24000);
        std::printf ("%-24s noise -70 dBFS lifted %+6.1f dB, dither %+6.1f dB, fade tail %+6.1f dB, fade of %.0f dB comes out %.1f dB deep\n",
                     s.name.toRawUTF8(), noiseLift, ditherLift, tailLift, depthIn, depthOut);
        EXPECT_LE (noiseLift, 6.0) << "noise floor";
        EXPECT_LE (ditherLift, 6.0) << "dither";
        EXPECT_LE (tailLift, 6.0) << "the last of a fade-out";
    }
}

//==============================================================================
// Quiet music 20 to 40 dB below the target: its gain, segment by segment wherever it lies in that
// range, as the engine before the floor gave it (the table in tests/data/upward was rendered by
// that engine, from this test with VANTOREL_WRITE_UPWARD_REFERENCE naming the file to write),
// except where two later limits hold it lower: the boost is at most the level's distance above
// the floor, and no sample is lifted past the top of the lower threshold's knee.
TEST (UpwardStage, QuietProgrammeIsLiftedAsBefore)
{
    const juce::File table (juce::String (VANTOREL_TEST_DATA) + "/upward/gains-before.txt");
    const char* writeTo = std::getenv ("VANTOREL_WRITE_UPWARD_REFERENCE");
    std::map<std::string, std::vector<double>> before;
    if (writeTo == nullptr)
    {
        std::ifstream file (table.getFullPathName().toStdString());
        ASSERT_TRUE (file.good()) << table.getFullPathName();
        for (std::string line; std::getline (file, line);)
        {
            std::istringstream row (line);
            std::string key;
            std::getline (row, key, '\t');
            for (double g; row >> g;)
                before[key].push_back (g);
        }
    }
    std::ofstream out;
    if (writeTo != nullptr)
        out.open (writeTo);

    for (const auto& s : settings())
        for (const char* fixture : { "vocal", "pad" })
            for (int below : { 20, 30, 40 })
            {
                const double level = targetOf (s) - inputOf (s) - below;
                std::vector<bool> marked;
                const auto in = juce::String (fixture) == "vocal" ? vocalPhrase (rate, level, &marked) : pad (rate, 4.0, level);
                if (marked.empty())
                    marked.assign ((size_t) in.getNumSamples(), true), std::fill_n (marked.begin(), (int) (0.5 * rate), false);
                const auto gains = segmentGains (in, render (s, in), marked, targetOf (s) - inputOf (s) - 40.0);
                const std::string key = s.name.toStdString() + " " + fixture + " " + std::to_string (below);
                if (writeTo != nullptr)
                {
                    out << key << '\t';
                    for (const auto& g : gains)
                        out << juce::String (g.gain, 3) << ' ';
                    out << '\n';
                    continue;
                }
                const auto& reference = before[key];
                ASSERT_EQ (reference.size(), gains.size()) << key;
                const double floorDb = valueOf (s.values, "FLOOR", "-58").getDoubleValue();
                const double kneeTop = targetOf (s) - valueOf (s.values, "RANGE", "12").getDoubleValue()
                                       + 0.5 * valueOf (s.values, "UPWKNEE", "6").getDoubleValue();
                double largest = 0.0, mean = 0.0;
                for (size_t i = 0; i < gains.size(); ++i)
                {
                    const double heard = gains[i].rms + inputOf (s), peak = gains[i].peak + inputOf (s);
                    const double limit = staticGainOf (s) + juce::jmax (0.0, juce::jmin (heard - floorDb, kneeTop - peak));
                    const double expected = juce::jmin (reference[i], limit);
                    if (gains[i].loudEnough)
                        largest = juce::jmax (largest, std::abs (gains[i].gain - expected));
                    mean += gains[i].gain / (double) gains.size();
                }
                std::printf ("%-40s lifted %+5.1f dB on average; largest difference from before %.2f dB\n", key.c_str(),
                             mean - staticGainOf (s), largest);
                EXPECT_LE (largest, 1.0) << key;
                if (largest > 0.9 && std::getenv ("VANTOREL_SHOW_GAINS") != nullptr)
                    for (size_t i = 0; i < gains.size(); ++i)
                        std::printf ("  %zu: before %+6.2f now %+6.2f (rms %.1f, peak %.1f)\n", i, reference[i], gains[i].gain, gains[i].rms, gains[i].peak);
            }
}

//==============================================================================
// A hit after a quiet passage comes out no louder than its input peak plus the static gains, at
// every attack, lookahead and oversampling choice.
TEST (UpwardStage, NoHitAfterAQuietPassageComesOutAboveItsInput)
{
    struct Timing { const char* attack; const char* lookahead; };
    std::vector<Timing> timings;
    for (const char* attack : sanitized() ? std::vector<const char*> { "0.1", "10" } : std::vector<const char*> { "0.1", "1", "10", "200" })
        for (const char* lookahead : { "0", "5.1", "20" })
            timings.push_back ({ attack, lookahead });
    const std::vector<const char*> choices = sanitized() ? std::vector<const char*> { "OFF", "8x" }
                                                         : std::vector<const char*> { "OFF", "2x", "4x", "8x" };
    const int at = (int) (2.0 * rate), length = (int) (0.5 * rate);

    for (const auto& s : settings())
    {
        double worst = -100.0;
        // The defaults at every timing; each preset at its own.
        const auto own = s.values.empty() ? timings : std::vector<Timing> { { nullptr, nullptr } };
        for (const auto& t : own)
            for (const char* choice : choices)
                for (auto hit : { Hit::kick, Hit::snare })
                    for (bool afterMusic : { false, true })
                    {
                        auto in = afterMusic ? pad (rate, 2.5, targetOf (s) - inputOf (s) - 30.0) : noiseFloor (rate, 2.5, -70.0);
                        if (afterMusic)
                            for (int ch = 0; ch < 2; ++ch)
                                in.applyGain (ch, at, in.getNumSamples() - at, 0.0f);
                        addHit (in, rate, at, hit, hit == Hit::kick ? -3.5 : -6.0);
                        Values overrides { { "OVERSAMPLING", choice } };
                        if (t.attack != nullptr)
                            overrides.push_back ({ "ATTACK", t.attack }), overrides.push_back ({ "LOOKAHEAD", t.lookahead });
                        const auto out = render (s, in, overrides);
                        const double over = peakDb (out, at, length) - peakDb (in, at, length) - staticGainOf (s);
                        worst = juce::jmax (worst, over);
                        EXPECT_LE (over, 0.1) << s.name << ": " << (hit == Hit::kick ? "kick" : "snare") << " after "
                                              << (afterMusic ? "quiet music" : "a noise floor") << ", attack "
                                              << (t.attack ? t.attack : "own") << ", lookahead " << (t.lookahead ? t.lookahead : "own")
                                              << ", oversampling " << choice;
                    }
        std::printf ("%-24s hits after quiet passages: output peak at most %+5.1f dB over the input's\n", s.name.toRawUTF8(), worst);
    }
}

//==============================================================================
TEST (UpwardStage, LfBiasNeverMakesItBoostBass)
{
    const auto tone = sine (rate, 3.0, 40.0, -12.0);
    for (const auto& s : settings())
    {
        SCOPED_TRACE (s.name.toStdString());
        const double at20 = liftOf (s, tone, render (s, tone, { { "LFBIAS", "20" } }), 1.0);
        const double at250 = liftOf (s, tone, render (s, tone, { { "LFBIAS", "250" } }), 1.0);
        std::printf ("%-24s 40 Hz at -12 dBFS changed by %+5.1f dB with LF Bias at 20 Hz, %+5.1f dB at 250 Hz\n",
                     s.name.toRawUTF8(), at20, at250);
        EXPECT_LE (at250, juce::jmax (at20, 0.0) + 0.1) << "a lift with LF Bias that the unbiased detector would not give";
    }
}
