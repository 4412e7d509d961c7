// What a mixing engineer meets in a session, through the built VST3: DC offsets, envelope timing
// with oversampling, typed values, transport stops and auto gain judged by libebur128.
#include "support/Goertzel.h"
#include "support/HostFixture.h"
#include "support/Loudness.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

namespace
{
constexpr double pi2 = juce::MathConstants<double>::twoPi;

float realOf (juce::AudioPluginInstance& plugin, const char* id)
{
    return PluginHost::realValue (*PluginHost::findParameter (plugin, id));
}

float dbToGain (float dB) { return std::pow (10.0f, dB / 20.0f); }
} // namespace

//==============================================================================
// A DC offset is not a quiet signal: the upward curve must not lift it.
TEST (HostSession, DcOffsetIsNeverBoosted)
{
    auto presets = factoryPresets();
    ASSERT_EQ (presets.size(), 8u);
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& [presetName, values] : presets)
            for (float dcDb : { -6.0f, -20.0f, -40.0f })
            {
                SCOPED_TRACE (presetName.toStdString() + " at " + std::to_string ((int) rate) + " Hz, DC at " + std::to_string ((int) dcDb) + " dBFS");
                auto plugin = loadOrFail (vst3Bundle(), rate, 512);
                ASSERT_NE (plugin, nullptr);
                for (const auto& [id, value] : values)
                    setText (*plugin, id.toRawUTF8(), value);
                ASSERT_TRUE (PluginHost::prepare (*plugin, rate, 512));

                const float dc = dbToGain (dcDb);
                juce::AudioBuffer<float> buffer (2, (int) (2 * rate));
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), dc, buffer.getNumSamples());
                processInBlocks (*plugin, buffer, 512);

                // The settings' own static gains are all the output may gain over the input.
                const float allowed = dc * dbToGain (realOf (*plugin, "INPUT") + realOf (*plugin, "MAKEUP") + 0.05f);
                const int lastHalfSecond = (int) (1.5 * rate);
                EXPECT_LE (buffer.getMagnitude (lastHalfSecond, buffer.getNumSamples() - lastHalfSecond), allowed);
            }
}

TEST (HostSession, AQuietToneRidingOnDcIsLiftedAsWithout)
{
    constexpr double rate = 48000.0;
    constexpr int window = 4800; // 100 periods of 1 kHz
    auto toneLevel = [&] (float dc, bool processed)
    {
        const int n = (int) (3 * rate);
        juce::AudioBuffer<float> buffer (2, n);
        // -45 dBFS: far enough above the floor (-58 dB) that the curve's whole boost is allowed.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, dc + dbToGain (-45.0f) * (float) std::sin (pi2 * 1000.0 * i / rate));
        if (processed)
        {
            auto plugin = loadOrFail (vst3Bundle(), rate, 512);
            PluginHost::prepare (*plugin, rate, 512);
            processInBlocks (*plugin, buffer, 512);
        }
        return 10.0 * std::log10 (2.0 * binPower (buffer.getReadPointer (0, n - window), window, 100)) - 20.0 * std::log10 (window);
    };
    // A small offset: one large enough that the boost would lift the samples above the target
    // rightly stops the boost (it would lift the offset with the tone).
    const double in = toneLevel (0.0f, false), alone = toneLevel (0.0f, true), onDc = toneLevel (0.01f, true);
    EXPECT_GT (alone, in + 6.0) << "the quiet tone is lifted";
    EXPECT_NEAR (onDc, alone, 0.5) << "and lifted as much when it rides on DC";
}

//==============================================================================
// With oversampling the gain must meet the audio it was computed for: a tone burst, no lookahead,
// gives the same gain onset relative to the audio at every choice.
TEST (HostSession, GainMeetsItsAudioAtEveryOversamplingChoice)
{
    constexpr double rate = 48000.0;
    auto onset = [&] (const char* choice)
    {
        auto plugin = loadOrFail (vst3Bundle(), rate, 512);
        setText (*plugin, "OVERSAMPLING", choice);
        setText (*plugin, "LOOKAHEAD", "0");
        setText (*plugin, "UPWRATIO", "1");
        setText (*plugin, "DOWNRATIO", "20");
        setText (*plugin, "DOWNKNEE", "0");
        setText (*plugin, "TARGET", "-30");
        PluginHost::prepare (*plugin, rate, 512);
        pumpMessages();
        const int latency = plugin->getLatencySamples();

        const int start = 4800, n = 19200;
        juce::AudioBuffer<float> buffer (2, n + latency);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = start; i < n; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (pi2 * 200.0 * (i - start) / rate));
        const auto input = buffer;
        processInBlocks (*plugin, buffer, 512);

        // The first sample whose gain (output over input, where the input is not near a zero
        // crossing) falls below half.
        for (int i = start; i < n; ++i)
            if (const float x = input.getSample (0, i); std::abs (x) > 0.1f)
                if (buffer.getSample (0, i + latency) / x < 0.5f)
                    return i - start;
        return -1;
    };
    const int reference = onset ("OFF");
    ASSERT_GE (reference, 0);
    for (const char* choice : { "2x", "4x", "8x" })
        EXPECT_NEAR (onset (choice), reference, 1) << choice;
}

//==============================================================================
// Text typed into the host's parameter field.
TEST (HostSession, TypedValuesAreReadAsMeant)
{
    struct Case { const char* id; const char* before; const char* typed; const char* expected; };
    const Case cases[] = {
        { "DETMODE", "Peak", "loud", "LOUD" },
        { "DETMODE", "Peak", "rms", "RMS" },
        { "DETMODE", "LOUD", "nonsense", "LOUD" },
        { "CLIPMODE", "OFF", "soft", "SOFT" },
        { "CLIPMODE", "OFF", "Hard", "HARD" },
        { "OVERSAMPLING", "OFF", "8X", "8x" },
        { "INPUT", "3", "abc", "3.00" },
        { "INPUT", "0", "3 dB", "3.00" },
        { "INPUT", "0", "-1,5", "-1.50" },
        { "MAKEUP", "0", "+6dB", "6.00" },
        { "ATTACK", "1", "0,5", "0.50" },
        { "ATTACK", "1", "10ms", "10.00" },
        { "ATTACK", "1", "", "1.00" },
        { "MIX", "100", "50 %", "50.00" },
        { "RELEASE", "144", "ms", "144.0" },
        { "AUTOGAIN", "0", "on", "On" },
        { "AUTOGAIN", "1", "maybe", "On" },
    };
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    for (const auto& c : cases)
    {
        auto* param = PluginHost::findParameter (*plugin, c.id);
        ASSERT_NE (param, nullptr) << c.id;
        param->setValueNotifyingHost (param->getValueForText (c.before));
        param->setValueNotifyingHost (param->getValueForText (c.typed));
        EXPECT_EQ (param->getCurrentValueAsText(), c.expected) << c.id << ": typed \"" << c.typed << "\"";
    }
}

//==============================================================================
// A host stops processing (the transport stops) and starts again: nothing from before the stop
// comes out after it.
TEST (HostSession, StoppingAndRestartingForgetsTheOldAudio)
{
    constexpr double rate = 48000.0;
    for (const char* oversampling : { "OFF", "4x" })
    {
        SCOPED_TRACE (oversampling);
        auto plugin = loadOrFail (vst3Bundle(), rate, 512);
        ASSERT_NE (plugin, nullptr);
        setText (*plugin, "OVERSAMPLING", oversampling);
        ASSERT_TRUE (PluginHost::prepare (*plugin, rate, 512));

        juce::AudioBuffer<float> buffer (2, 48000);
        juce::Random random (11);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.7f * (random.nextFloat() * 2.0f - 1.0f));
        processInBlocks (*plugin, buffer, 512);

        // What a host does when its transport stops and starts: processing off, then on.
        struct ComponentOf : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = static_cast<Steinberg::FUnknown*> (client.getIComponentPtr()); }
            Steinberg::FUnknown* component = nullptr;
        } visitor;
        plugin->getExtensions (visitor);
        auto* component = visitor.component;
        ASSERT_NE (component, nullptr);
        Steinberg::Vst::IAudioProcessor* processor = nullptr;
        const Steinberg::TUID iid = INLINE_UID (0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
        ASSERT_EQ (component->queryInterface (iid, reinterpret_cast<void**> (&processor)), Steinberg::kResultOk);
        processor->setProcessing (false);
        processor->setProcessing (true);
        processor->release();

        buffer.clear();
        processInBlocks (*plugin, buffer, 512);
        EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f);
    }
}
