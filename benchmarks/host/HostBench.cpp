// vantorel_host_bench: plug-ins loaded from disk as a DAW loads them, timed side by side in one
// process on the same signal. Every contender is run once per round and the rounds repeat, so
// that whatever else the machine does falls on all of them alike; the table gives the minimum,
// median and maximum real-time factor of each, and the ratio of its median to that of the first
// contender with the same block size.
// A second part loads many instances of one plug-in into the process and reports, per instance,
// the resident memory it adds, the time to load and prepare it and its speed among the others.

#include "host/PluginHost.h"

#include <CLI/CLI.hpp>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

struct Contender
{
    std::string label;
    std::string plugin; // a .vst3 or .lv2 bundle, or an installed LV2 plug-in's URI
    std::string name;   // which plug-in of a bundle holding several ("" for the first)
    std::vector<std::string> settings; // NAME=VALUE: a parameter's name or ID, a value or its text
    int block = 512;
};

struct Summary
{
    double minimum = 0.0, median = 0.0, maximum = 0.0;
};

Summary summarise (std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort (values.begin(), values.end());
    return { values.front(), values[values.size() / 2], values.back() };
}

double residentMiB()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double> (resident) * static_cast<double> (sysconf (_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

juce::AudioProcessorParameter* parameterFor (juce::AudioPluginInstance& plugin, const juce::String& key)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (200).compareIgnoreCase (key) == 0)
            return p;
    return PluginHost::findParameter (plugin, key);
}

std::unique_ptr<juce::AudioPluginInstance> load (const Contender& c, double rate, juce::String& error)
{
    const juce::String plugin (c.plugin);
    auto instance = plugin.startsWith ("http") ? PluginHost::loadLv2Uri (plugin, rate, c.block, error)
                                                : PluginHost::load (juce::File (plugin), rate, c.block, error, c.name);
    if (instance == nullptr)
        return nullptr;
    for (const auto& setting : c.settings)
    {
        const juce::String s (setting);
        auto* p = parameterFor (*instance, s.upToFirstOccurrenceOf ("=", false, false));
        if (p == nullptr || ! PluginHost::setParameterFromText (*p, s.fromFirstOccurrenceOf ("=", false, false)))
        {
            error = juce::String (c.label) + ": cannot set " + s;
            return nullptr;
        }
    }
    if (! PluginHost::prepare (*instance, rate, c.block))
    {
        error = juce::String (c.label) + ": no stereo layout";
        return nullptr;
    }
    return instance;
}

// The signal through one instance in blocks; returns the seconds it took.
double run (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& signal, int block, juce::AudioBuffer<float>& work)
{
    juce::MidiBuffer midi;
    const auto start = Clock::now();
    for (int pos = 0; pos + block <= signal.getNumSamples(); pos += block)
    {
        juce::AudioBuffer<float> view (work.getArrayOfWritePointers(), work.getNumChannels(), 0, block);
        for (int ch = 0; ch < 2; ++ch)
            view.copyFrom (ch, 0, signal, ch, pos, block);
        plugin.processBlock (view, midi);
    }
    return std::chrono::duration<double> (Clock::now() - start).count();
}

void listParameters (const Contender& c, double rate)
{
    juce::String error;
    auto plugin = load (c, rate, error);
    if (plugin == nullptr)
    {
        std::printf ("%s\n", error.toRawUTF8());
        return;
    }
    for (auto* p : plugin->getParameters())
        std::printf ("%s = %s\n", p->getName (200).toRawUTF8(), p->getCurrentValueAsText().toRawUTF8());
}

int speed (const std::vector<Contender>& contenders, const juce::AudioBuffer<float>& signal, double rate, int rounds)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    for (const auto& c : contenders)
    {
        juce::String error;
        plugins.push_back (load (c, rate, error));
        if (plugins.back() == nullptr)
        {
            std::fprintf (stderr, "vantorel_host_bench: %s\n", error.toRawUTF8());
            return 1;
        }
    }

    juce::AudioBuffer<float> work (2, 8192);
    const double audioSeconds = signal.getNumSamples() / rate;
    std::vector<std::vector<double>> factors (contenders.size());
    for (size_t i = 0; i < contenders.size(); ++i) // one untimed pass: caches, lazy set-up
        run (*plugins[i], signal, contenders[i].block, work);
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < contenders.size(); ++i)
            factors[i].push_back (audioSeconds / run (*plugins[i], signal, contenders[i].block, work));

    // Each ratio is to the first contender with the same block size.
    std::printf ("%-48s %6s %8s %8s %8s %7s\n", "x real time", "block", "min", "median", "max", "ratio");
    for (size_t i = 0; i < contenders.size(); ++i)
    {
        size_t reference = i;
        for (size_t j = 0; j < i; ++j)
            if (contenders[j].block == contenders[i].block)
            {
                reference = j;
                break;
            }
        const auto s = summarise (factors[i]);
        std::printf ("%-48s %6d %8.0f %8.0f %8.0f %7.2f\n", contenders[i].label.c_str(), contenders[i].block, s.minimum,
                     s.median, s.maximum, s.median / summarise (factors[reference]).median);
    }
    return 0;
}

// Many instances in one process: each instance's share of resident memory and of loading, and the
// speed of each among the others against one alone.
int instances (const Contender& c, const juce::AudioBuffer<float>& signal, double rate, int count, int rounds)
{
    juce::String error;
    auto first = load (c, rate, error); // the library is loaded and its statics made once, here
    if (first == nullptr)
    {
        std::fprintf (stderr, "vantorel_host_bench: %s\n", error.toRawUTF8());
        return 1;
    }
    juce::AudioBuffer<float> work (2, 8192);
    juce::MidiBuffer midi;
    const double audioSeconds = signal.getNumSamples() / rate;

    // The instances are loaded once (what a session does when it opens), then timed in rounds:
    // the first one alone, and all of them block by block in turn, as a host's graph runs them.
    const double before = residentMiB();
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> many;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
    {
        many.push_back (load (c, rate, error));
        if (many.back() == nullptr)
        {
            std::fprintf (stderr, "vantorel_host_bench: %s\n", error.toRawUTF8());
            return 1;
        }
    }
    const double loading = std::chrono::duration<double, std::milli> (Clock::now() - start).count() / count;

    std::vector<double> alone, among;
    for (int r = 0; r < rounds; ++r)
    {
        alone.push_back (audioSeconds / run (*first, signal, c.block, work));
        const auto t0 = Clock::now();
        for (int pos = 0; pos + c.block <= signal.getNumSamples(); pos += c.block)
            for (auto& p : many)
            {
                juce::AudioBuffer<float> view (work.getArrayOfWritePointers(), 2, 0, c.block);
                for (int ch = 0; ch < 2; ++ch)
                    view.copyFrom (ch, 0, signal, ch, pos, c.block);
                p->processBlock (view, midi);
            }
        among.push_back (audioSeconds * count / std::chrono::duration<double> (Clock::now() - t0).count());
    }
    const double memory = (residentMiB() - before) / count; // after processing

    const auto a = summarise (alone), b = summarise (among);
    std::printf ("%s, %d instances in one process (speeds: min / median / max)\n", c.label.c_str(), count);
    std::printf ("  resident memory per instance  %6.3f MiB\n", memory);
    std::printf ("  load and prepare              %6.1f ms\n", loading);
    std::printf ("  one alone                     %6.0f %6.0f %6.0f x real time\n", a.minimum, a.median, a.maximum);
    std::printf ("  each among %2d                 %6.0f %6.0f %6.0f x real time (%.0f %% slower)\n", count, b.minimum,
                 b.median, b.maximum, 100.0 * (1.0 - b.median / a.median));
    return 0;
}

juce::AudioBuffer<float> readSignal (const std::string& path, double& rate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (path)));
    if (reader == nullptr)
        return {};
    rate = reader->sampleRate;
    juce::AudioBuffer<float> signal (2, static_cast<int> (reader->lengthInSamples));
    reader->read (&signal, 0, signal.getNumSamples(), 0, true, true);
    return signal;
}
} // namespace

int main (int argc, char** argv)
{
    CLI::App app { "Times plug-ins loaded from disk side by side: vantorel_host_bench SIGNAL.wav [options]" };
    std::string signalPath;
    std::vector<std::string> contenderSpecs;
    std::string manyPlugin, list;
    int rounds = 5, count = 32;
    app.add_option ("signal", signalPath, "stereo WAV file to process")->required()->check (CLI::ExistingFile);
    app.add_option ("--contender", contenderSpecs,
                    "LABEL|PLUGIN|NAME|BLOCK|NAME=VALUE,... (repeatable; the first is the reference)");
    app.add_option ("--instances", manyPlugin, "LABEL|PLUGIN|NAME|BLOCK|SETTINGS: load many of this one");
    app.add_option ("--count", count, "how many instances")->check (CLI::Range (1, 256));
    app.add_option ("--rounds", rounds, "rounds of interleaved runs")->check (CLI::Range (1, 100));
    app.add_option ("--list", list, "LABEL|PLUGIN|NAME|BLOCK: print the plug-in's parameters and stop");
    CLI11_PARSE (app, argc, argv);

    auto parse = [] (const std::string& spec)
    {
        juce::StringArray parts;
        parts.addTokens (juce::String (spec), "|", "");
        Contender c;
        c.label = parts[0].toStdString();
        c.plugin = parts[1].toStdString();
        c.name = parts[2].toStdString();
        c.block = parts.size() > 3 && parts[3].isNotEmpty() ? parts[3].getIntValue() : 512;
        juce::StringArray settings;
        settings.addTokens (parts[4], ",", "");
        settings.removeEmptyStrings();
        for (const auto& s : settings)
            c.settings.push_back (s.toStdString());
        return c;
    };

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juceInit;

    double rate = 48000.0;
    const auto signal = readSignal (signalPath, rate);
    if (signal.getNumSamples() == 0)
    {
        std::fprintf (stderr, "vantorel_host_bench: cannot read %s\n", signalPath.c_str());
        return 1;
    }
    if (! list.empty())
    {
        listParameters (parse (list), rate);
        return 0;
    }

    std::vector<Contender> contenders;
    for (const auto& spec : contenderSpecs)
        contenders.push_back (parse (spec));
    if (! contenders.empty() && speed (contenders, signal, rate, rounds) != 0)
        return 1;
    if (! manyPlugin.empty())
    {
        // A shorter stretch for the many: the first ten seconds.
        juce::AudioBuffer<float> part (2, juce::jmin (signal.getNumSamples(), static_cast<int> (rate * 10.0)));
        for (int ch = 0; ch < 2; ++ch)
            part.copyFrom (ch, 0, signal, ch, 0, part.getNumSamples());
        return instances (parse (manyPlugin), part, rate, count, juce::jmax (1, rounds / 2));
    }
    return 0;
}
