// A JACK client that plays into the standalone app's ports and records what comes out: an
// impulse to measure the delay, then a loud tone to hear that it was processed. The delay must be
// the latency the plug-in reports to a host (read here from the built VST3 at the server's rate)
// plus at most the one period that the loop through this client adds, and the tone must come out
// at the level the built VST3 gives the same signal offline.
//
//   vantorel-jack-probe CLIENT_NAME VST3_PATH            exit 0 when all hold
//   vantorel-jack-probe CLIENT_NAME VST3_PATH --muted    exit 0 when nothing comes out (input muted)

#include "host/PluginHost.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
struct Probe
{
    jack_port_t* out[2] {};
    jack_port_t* in[2] {};
    std::vector<float> played, recorded[2];
    std::atomic<size_t> position { 0 };
    std::atomic<bool> running { false };
};

int process (jack_nframes_t frames, void* arg)
{
    auto& p = *static_cast<Probe*> (arg);
    const size_t start = p.position.load();
    for (int ch = 0; ch < 2; ++ch)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (p.out[ch], frames));
        const auto* in = static_cast<const float*> (jack_port_get_buffer (p.in[ch], frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            const size_t k = start + i;
            const bool active = p.running.load() && k < p.played.size();
            out[i] = active ? p.played[k] : 0.0f;
            if (active)
                p.recorded[ch][k] = in[i];
        }
    }
    if (p.running.load())
        p.position.store (start + frames);
    return 0;
}

double rmsDb (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return 10.0 * std::log10 (sum / (double) (to - from) + 1.0e-30);
}
} // namespace

int main (int argc, char** argv)
{
    const bool expectMuted = argc == 4 && juce::String (argv[3]) == "--muted";
    if (argc != 3 && ! expectMuted)
    {
        std::fprintf (stderr, "usage: vantorel-jack-probe CLIENT_NAME VST3_PATH [--muted]\n");
        return 2;
    }
    const juce::String app (argv[1]);
    jack_status_t status {};
    jack_client_t* client = jack_client_open ("vantorel-probe", JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf (stderr, "probe: no JACK server (status 0x%x)\n", (unsigned) status);
        return 1;
    }
    const double rate = jack_get_sample_rate (client);
    const auto period = (long) jack_get_buffer_size (client);

    Probe p;
    const size_t impulseAt = (size_t) (0.25 * rate), toneFrom = (size_t) (1.0 * rate), length = (size_t) (3.0 * rate);
    p.played.assign (length, 0.0f);
    p.played[impulseAt] = 0.5f;
    for (size_t i = toneFrom; i < length; ++i)
        p.played[i] = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) i / rate));
    p.recorded[0].assign (length, 0.0f);
    p.recorded[1].assign (length, 0.0f);

    // What the plug-in reports to a host at this rate, and what it makes of the same signal, with
    // the settings the app starts with.
    int latency = -1;
    std::vector<float> offline (length, 0.0f);
    {
        juce::ScopedJuceInitialiser_GUI gui;
        juce::String error;
        auto plugin = PluginHost::load (juce::File (argv[2]), rate, (int) period, error);
        if (plugin == nullptr || ! PluginHost::prepare (*plugin, rate, (int) period))
        {
            std::fprintf (stderr, "probe: %s\n", error.toRawUTF8());
            return 1;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        latency = plugin->getLatencySamples();
        juce::AudioBuffer<float> block (2, (int) period);
        juce::MidiBuffer midi;
        for (size_t start = 0; start < length; start += (size_t) period)
        {
            const auto n = (int) std::min ((size_t) period, length - start);
            block.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, p.played.data() + start, n);
            plugin->processBlock (block, midi);
            std::copy (block.getReadPointer (0), block.getReadPointer (0) + n, offline.begin() + (std::ptrdiff_t) start);
        }
        plugin->releaseResources();
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        p.out[ch] = jack_port_register (client, ch == 0 ? "out_L" : "out_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        p.in[ch] = jack_port_register (client, ch == 0 ? "in_L" : "in_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    jack_set_process_callback (client, process, &p);
    if (jack_activate (client) != 0)
        return 1;

    // The app's stereo ports, by their names, of the right direction.
    const char* names[] = { "in_1", "in_2", "out_1", "out_2" };
    for (int tries = 0;; ++tries)
    {
        int found = 0;
        for (int k = 0; k < 4; ++k)
            if (auto* port = jack_port_by_name (client, (app + ":" + names[k]).toRawUTF8()))
                found += ((jack_port_flags (port) & (k < 2 ? JackPortIsInput : JackPortIsOutput)) != 0) ? 1 : 0;
        if (found == 4)
            break;
        if (tries > 300)
        {
            std::fprintf (stderr, "probe: %s has not registered in_1, in_2, out_1 and out_2\n", app.toRawUTF8());
            return 1;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    if (jack_port_by_name (client, (app + ":in_3").toRawUTF8()) != nullptr || jack_port_by_name (client, (app + ":out_3").toRawUTF8()) != nullptr)
    {
        std::fprintf (stderr, "probe: more than two channels each way\n");
        return 1;
    }
    // Connected both ways, and still connected a second later: the app may reopen its device
    // once while it starts (its ports go and come back).
    for (int tries = 0, stable = 0; stable < 10; ++tries)
    {
        bool connected = true;
        for (int ch = 0; ch < 2; ++ch)
        {
            jack_connect (client, jack_port_name (p.out[ch]), (app + ":in_" + juce::String (ch + 1)).toRawUTF8());
            jack_connect (client, (app + ":out_" + juce::String (ch + 1)).toRawUTF8(), jack_port_name (p.in[ch]));
            connected = connected && jack_port_connected (p.out[ch]) > 0 && jack_port_connected (p.in[ch]) > 0;
        }
        stable = connected ? stable + 1 : 0;
        if (tries > 300)
        {
            std::fprintf (stderr, "probe: cannot stay connected to %s\n", app.toRawUTF8());
            return 1;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    p.running = true;
    while (p.position.load() < length)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    const bool stayed = jack_port_connected (p.out[0]) > 0 && jack_port_connected (p.in[0]) > 0;
    jack_client_close (client);
    if (! stayed)
    {
        std::fprintf (stderr, "probe: %s went away while playing\n", app.toRawUTF8());
        return 1;
    }

    const size_t lastSecond = length - (size_t) rate;
    if (expectMuted)
    {
        const double level = std::max (rmsDb (p.recorded[0], 0, length), rmsDb (p.recorded[1], 0, length));
        std::printf ("input muted: output at %.1f dB: %s\n", level, level < -120.0 ? "silent" : "NOT SILENT");
        return level < -120.0 ? 0 : 1;
    }
    const double expected = rmsDb (offline, lastSecond, length);
    int failures = 0;
    for (int ch = 0; ch < 2; ++ch)
    {
        long delay = -1;
        for (size_t i = impulseAt; i < toneFrom && delay < 0; ++i)
            if (std::abs (p.recorded[ch][i]) > 0.05f)
                delay = (long) (i - impulseAt);
        const double level = rmsDb (p.recorded[ch], lastSecond, length);
        const bool delayOk = delay == latency || delay == latency + period;
        // Turned down by the plug-in, to the level it gives offline.
        const bool levelOk = std::abs (level - expected) < 0.5 && expected < rmsDb (p.played, lastSecond, length) - 1.0;
        std::printf ("channel %d: delay %ld samples (plug-in reports %d, period %ld): %s; loud tone out at %.2f dB, offline %.2f dB: %s\n",
                     ch + 1, delay, latency, period, delayOk ? "ok" : "WRONG", level, expected, levelOk ? "processed" : "WRONG LEVEL");
        failures += (delayOk ? 0 : 1) + (levelOk ? 0 : 1);
    }
    return failures == 0 ? 0 : 1;
}
