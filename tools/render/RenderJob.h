#pragma once

#include "AudioFiles.h"
#include "EngineMirror.h"
#include "LoudnessScan.h"
#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>

// Everything measured about one rendered file.
struct FileResult
{
    juce::File input, output;
    bool ok = false;
    juce::String error;            // one line, naming the file and the cause
    int channels = 0, inputBits = 0, outputBits = 0, latency = 0, blockSize = 0;
    double sampleRate = 0.0, renderSeconds = 0.0;
    juce::int64 frames = 0;
    juce::String inputFormat, outputFormat;
    bool dithered = false;
    LoudnessScan::Figures in, out;
    std::vector<float> shortTermIn, shortTermOut; // every 100 ms
    std::vector<float> reductionHistory, increaseHistory; // dB, largest in each 100 ms of the output
    // Gain readouts of the engine copy; present only when its output equalled the plug-in's.
    bool readouts = false, bypassed = false;
    float largestReductionDb = 0.0f, largestIncreaseDb = 0.0f;
    juce::String readoutNote;
    juce::String pluginName, pluginFormat, pluginVersion, presetName, presetOrigin;
    // The final static gain towards a loudness target (with --target-lufs).
    struct Target
    {
        double lufs = NAN, ceiling = NAN, beforeLufs = NAN, beforeTruePeak = NAN, gainDb = 0.0, shortByLu = 0.0;
    } target;
    juce::StringPairArray settings; // every parameter as the plug-in shows it
    juce::File key;                 // the external key, if any
    int keyChannels = 0;
    juce::int64 keyFrames = 0;      // shorter than the input: silence after
    double seconds() const { return sampleRate > 0.0 ? (double) frames / sampleRate : 0.0; }
};

// One file through one plug-in instance. start() runs on the message thread (the plug-in is
// loaded, set up and prepared there, as a host does); run() may run on any thread.
class RenderJob
{
public:
    RenderJob (const RenderOptions& options, const juce::File& input, const juce::File& output);
    ~RenderJob();

    bool start();
    void run (const std::atomic<bool>& stop);
    void finish(); // message thread: the plug-in is released

    double progress() const noexcept { return done.load (std::memory_order_relaxed); }
    FileResult result;

private:
    bool fail (const juce::String& message);

    const RenderOptions& options;
    InputFile reader;
    InputFile keyReader; // the external key, when one is given
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::atomic<double> done { 0.0 };
};
