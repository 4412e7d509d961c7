// vantorel-render: renders a WAV file through the built plug-in, loaded from disk like a host
// does, with the reported latency removed so that the output lines up with the input.

#include "EngineMirror.h"
#include "RenderOptions.h"
#include "host/PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>

namespace
{
struct Levels
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 samples = 0;

    void add (const juce::AudioBuffer<float>& buffer, int start, int n)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = start; i < start + n; ++i)
            {
                const float x = buffer.getSample (ch, i);
                peak = juce::jmax (peak, std::abs (x));
                sumOfSquares += static_cast<double> (x) * x;
            }
        samples += static_cast<juce::int64> (n) * buffer.getNumChannels();
    }

    double rms() const { return samples > 0 ? std::sqrt (sumOfSquares / static_cast<double> (samples)) : 0.0; }
};

double toDb (double gain) { return gain > 1.0e-10 ? 20.0 * std::log10 (gain) : -200.0; }

int fail (const juce::String& message)
{
    std::fprintf (stderr, "vantorel-render: %s\n", message.toRawUTF8());
    return 1;
}

int render (const RenderOptions& options)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    if (! options.input.existsAsFile())
        return fail ("cannot read " + options.input.getFullPathName() + ": no such file");

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));
    if (reader == nullptr)
        return fail ("cannot read " + options.input.getFullPathName() + ": not an audio file this tool reads");

    const int channels = static_cast<int> (reader->numChannels);
    const double rate = reader->sampleRate;
    if (channels < 1 || channels > 2)
        return fail ("the input has " + juce::String (channels) + " channels; Vantorel takes mono or stereo");
    if (reader->lengthInSamples <= 0 || reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max() / 2)
        return fail ("the input is empty or too long");
    if (rate < 8000.0 || rate > 384000.0)
        return fail ("unsupported sample rate " + juce::String (rate));

    const int length = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> input (channels, length);
    if (! reader->read (&input, 0, length, 0, true, channels > 1))
        return fail ("cannot read the samples of " + options.input.getFullPathName());

    juce::String error;
    auto plugin = options.pluginUri.isNotEmpty() ? PluginHost::loadLv2Uri (options.pluginUri, rate, options.blockSize, error)
                                                 : PluginHost::load (options.plugin, rate, options.blockSize, error);
    if (plugin == nullptr)
        return fail (error);

    for (const auto& id : options.parameterOrder)
    {
        auto* param = PluginHost::findParameter (*plugin, id);
        if (param == nullptr || ! PluginHost::setParameterFromText (*param, options.parameters[id]))
            return fail ("cannot set " + id + " to '" + options.parameters[id] + "'");
    }

    if (! PluginHost::prepare (*plugin, rate, options.blockSize, channels))
        return fail ("the plug-in refused a " + juce::String (channels == 1 ? "mono" : "stereo") + " layout");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    const int latency = plugin->getLatencySamples();
    const int total = length + latency;
    juce::AudioBuffer<float> work (channels, total);
    work.clear();
    for (int ch = 0; ch < channels; ++ch)
        work.copyFrom (ch, 0, input, ch, 0, length);

    juce::MidiBuffer midi;
    const auto started = juce::Time::getHighResolutionTicks();
    for (int start = 0; start < total; start += options.blockSize)
    {
        const int n = juce::jmin (options.blockSize, total - start);
        juce::AudioBuffer<float> view (work.getArrayOfWritePointers(), channels, start, n);
        plugin->processBlock (view, midi);
    }
    const double seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);

    // The meters: an engine copy fed the same blocks of the input (Vantorel bundles only).
    std::unique_ptr<EngineMirror> mirror;
    float loudnessAtEnd = -120.0f;
    if (options.pluginUri.isEmpty())
    {
        mirror = std::make_unique<EngineMirror> (*plugin, rate, options.blockSize);
        juce::AudioBuffer<float> copy (channels, total);
        copy.clear();
        for (int ch = 0; ch < channels; ++ch)
            copy.copyFrom (ch, 0, input, ch, 0, length);
        for (int start = 0; start < total; start += options.blockSize)
        {
            const int n = juce::jmin (options.blockSize, total - start);
            juce::AudioBuffer<float> view (copy.getArrayOfWritePointers(), channels, start, n);
            mirror->process (view);
            if (start < length)
                loudnessAtEnd = mirror->loudness();
        }
    }
    plugin->releaseResources();

    // Write next to the destination, then move into place: a failed render never leaves a
    // half-written file behind, and an existing file is either replaced whole or left alone.
    const auto temp = options.output.getSiblingFile ("." + options.output.getFileName() + ".part");
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temp);
        if (! stream->openedOk())
            return fail ("cannot write " + options.output.getFullPathName());

        // 32-bit WAV is written as floating point by JUCE; anything narrower as 24-bit integers.
        const int bits = reader->bitsPerSample >= 32 ? 32 : 24;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, 0));
        if (writer != nullptr)
            stream.release(); // now owned by the writer

        const bool written = writer != nullptr && writer->writeFromAudioSampleBuffer (work, latency, length) && writer->flush();
        writer.reset();
        if (! written)
        {
            temp.deleteFile();
            return fail ("cannot write " + options.output.getFullPathName());
        }
    }
    if (! temp.moveFileTo (options.output))
    {
        temp.deleteFile();
        return fail ("cannot write " + options.output.getFullPathName());
    }

    Levels in, out;
    in.add (input, 0, length);
    out.add (work, latency, length);

    const double audioSeconds = length / rate;
    std::printf ("Vantorel render: %s -> %s\n", options.input.getFileName().toRawUTF8(), options.output.getFileName().toRawUTF8());
    const auto pluginName = options.pluginUri.isNotEmpty() ? options.pluginUri : options.plugin.getFullPathName();
    std::printf ("  plug-in       %s (%s, latency %d samples, removed)\n", pluginName.toRawUTF8(),
                 plugin->getPluginDescription().pluginFormatName.toRawUTF8(), latency);
    std::printf ("  audio         %.2f s, %d ch, %.0f Hz, blocks of %d\n", audioSeconds, channels, rate, options.blockSize);
    std::printf ("  input         peak %7.2f dBFS   RMS %7.2f dBFS\n", toDb (in.peak), toDb (in.rms()));
    std::printf ("  output        peak %7.2f dBFS   RMS %7.2f dBFS\n", toDb (out.peak), toDb (out.rms()));
    std::printf ("  level change  %+.2f dB RMS, %+.2f dB peak\n", toDb (out.rms()) - toDb (in.rms()), toDb (out.peak) - toDb (in.peak));
    if (mirror != nullptr && ! mirror->isBypassed())
    {
        std::printf ("  loudness      %.1f LUFS short-term at the end of the input\n", loudnessAtEnd);
        std::printf ("  gain          up to %.1f dB of reduction, up to %.1f dB of increase\n",
                     mirror->largestReductionDb(), mirror->largestIncreaseDb());
    }
    if (options.benchmark)
        std::printf ("  render time   %.3f s for %.2f s of audio: %.0fx real time\n", seconds, audioSeconds,
                     seconds > 0.0 ? audioSeconds / seconds : 0.0);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    RenderOptions options;
    juce::String error;
    if (! RenderOptions::parse (args, options, error))
    {
        if (error.isNotEmpty())
            std::fprintf (stderr, "vantorel-render: %s\n", error.toRawUTF8());
        std::fprintf (error.isEmpty() ? stdout : stderr, "%s", RenderOptions::usage().toRawUTF8());
        return error.isEmpty() ? 0 : 2;
    }
    return render (options);
}
