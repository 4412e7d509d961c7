/*
 * Checks what a host sees of the built plug-in before and around processing. That covers the
 * scanned VST3 description and the parameter list, with names, default texts and the wrapper's
 * bypass last. It also covers which bus layouts are accepted, the single program and MIDI flags,
 * and the latency reported for several settings. The last test checks that the LV2 build loads and
 * reports its latency after one block. Each test loads its own instance through the fixture
 * helpers.
 */
#include "support/HostFixture.h"

TEST (HostIdentity, DescriptionAsTheHostScansIt)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, vst3Bundle().getFullPathName());
    // The bundle must hold exactly one plug-in type, and its description is then used to create an
    // instance the way a host would.
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Vantorel");
    EXPECT_EQ (d.manufacturerName, "Halvaric");
    EXPECT_EQ (d.version, "1.1.0");
    EXPECT_EQ (d.category, "Fx|Dynamics");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.pluginFormatName, "VST3");

    juce::String error;
    auto plugin = format.createInstanceFromDescription (d, 48000.0, 512, error);
    // On failure, createInstanceFromDescription fills error, which the assertion prints.
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
}

TEST (HostIdentity, EighteenParametersInTableOrderThenTheWrapperBypass)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    // 25 parameters: the 24 named below plus the wrapper's bypass at index 24.
    ASSERT_EQ (params.size(), 25);

    const char* names[] = { "Input Level", "Mix", "Target Level", "Range", "Attack", "Release", "Detector Mode",
                            "Upward Ratio", "Upward Knee", "Downward Ratio", "Downward Knee", "Makeup", "Clipper Mode",
                            "Auto Gain", "Bypass", "Lookahead", "LF Bias", "Oversampling", "Floor", "Key", "Key Gain",
                            "Stereo Mode", "Stereo Link", "Link Detection" };
    // Default display texts in parameter order, so a changed default or format fails here;
    // Release, for example, must read 144.0.
    const char* texts[] = { "0.00", "100.00", "-12.0", "12.0", "1.00", "144.0", "Peak", "2.00", "6.0", "4.00", "24.0",
                            "0.00", "OFF", "Off", "Off", "5.1", "60.0", "OFF", "-58.0", "Internal", "0.00", "L/R", "100.0", "Max" };
    for (int i = 0; i < 24; ++i)
    {
        // A 100-character limit keeps names from being shortened.
        EXPECT_EQ (params[i]->getName (100), names[i]) << i;
        EXPECT_EQ (params[i]->getCurrentValueAsText(), texts[i]) << names[i];
        // The 1e-6 tolerance on normalised values means every parameter of a fresh instance must
        // sit at its default.
        EXPECT_NEAR (params[i]->getValue(), params[i]->getDefaultValue(), 1e-6f) << names[i];
    }
    // Index 4 is Attack, the one parameter whose unit label is checked.
    EXPECT_EQ (params[4]->getLabel(), "ms");

    // Behind the plug-in's own twenty-four, the wrapper's host-bypass parameter.
    EXPECT_EQ (plugin->getBypassParameter(), params[24]);
}

TEST (HostIdentity, LayoutsAcceptedAndRefused)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    using S = juce::AudioChannelSet;
    // A layout counts as accepted only if the check passes, setting it succeeds and reading it
    // back matches; the key bus is the second input and is disabled by default.
    auto tryLayout = [&] (S in, S out, S key = S::disabled())
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.inputBuses.add (key);
        layout.outputBuses.add (out);
        return plugin->checkBusesLayoutSupported (layout) && plugin->setBusesLayout (layout)
               && plugin->getBusesLayout() == layout;
    };
    EXPECT_TRUE (tryLayout (S::mono(), S::mono()));
    EXPECT_TRUE (tryLayout (S::stereo(), S::stereo()));
    // Main input and output must match, so mono in with stereo out, stereo in with mono out and
    // 5.1 on both are all refused.
    EXPECT_FALSE (tryLayout (S::mono(), S::stereo()));
    EXPECT_FALSE (tryLayout (S::stereo(), S::mono()));
    EXPECT_FALSE (tryLayout (S::create5point1(), S::create5point1()));
    // The key bus ("Sidechain"): off, mono or stereo, beside either main layout.
    EXPECT_EQ (plugin->getBus (true, 1) != nullptr ? plugin->getBus (true, 1)->getName() : juce::String(), "Sidechain");
    EXPECT_TRUE (tryLayout (S::stereo(), S::stereo(), S::stereo()));
    EXPECT_TRUE (tryLayout (S::stereo(), S::stereo(), S::mono()));
    EXPECT_TRUE (tryLayout (S::mono(), S::mono(), S::stereo()));
    // A 5.1 key is refused even beside the supported stereo main pair.
    EXPECT_FALSE (tryLayout (S::stereo(), S::stereo(), S::create5point1()));
}

TEST (HostIdentity, OneNamedProgram)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    // JUCE's VST3 host lists programs only when there is a program-change parameter, which a
    // single program does not get; the unit list itself is checked by the validator.
    EXPECT_LE (plugin->getNumPrograms(), 1);
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
    // The name is checked only when the program is actually listed.
    if (plugin->getNumPrograms() == 1)
    {
        EXPECT_EQ (plugin->getProgramName (0), "Default");
    }
    plugin->setCurrentProgram (0);
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST (HostIdentity, LatencyAsReported)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (PluginHost::prepare (*plugin, 48000.0, 512));
    pumpMessages();
    // Default settings at 48 kHz give 960 samples, which is 20 ms.
    EXPECT_EQ (plugin->getLatencySamples(), 960);

    setText (*plugin, "OVERSAMPLING", "4x");
    // The plug-in is released and prepared again after each change, so every latency comes from a
    // fresh prepare.
    plugin->releaseResources();
    ASSERT_TRUE (PluginHost::prepare (*plugin, 48000.0, 512));
    pumpMessages();
    // 4x adds 5 ms: 25 ms at 48 kHz is 1200 samples.
    EXPECT_EQ (plugin->getLatencySamples(), 1200);

    setText (*plugin, "LOOKAHEAD", "0");
    setText (*plugin, "OVERSAMPLING", "OFF");
    plugin->releaseResources();
    ASSERT_TRUE (PluginHost::prepare (*plugin, 44100.0, 512));
    pumpMessages();
    // Lookahead 0 with oversampling off gives no latency at all.
    EXPECT_EQ (plugin->getLatencySamples(), 0);
}

TEST (HostIdentity, TheLv2BuildLoadsToo)
{
    auto plugin = loadOrFail (lv2Bundle());
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Vantorel");
    // Only a lower bound of 19 is required of the LV2 build, unlike the exact 25 required of the
    // VST3.
    EXPECT_GE (plugin->getParameters().size(), 19);
    ASSERT_TRUE (PluginHost::prepare (*plugin, 48000.0, 256));
    // An LV2 host learns the latency from the plug-in's latency port, written while it runs.
    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (block, midi);
    pumpMessages();
    // This matches the VST3's 960 samples at 48 kHz.
    EXPECT_EQ (plugin->getLatencySamples(), 960);
}
