/*
 * Support code for tests that run the built render tool on real files. Each test gets a scratch
 * folder. It writes input audio there, either through JUCE's WAV writer or through libsndfile, and
 * then launches the tool with `render`. The tool's stdout and stderr are captured together, and a
 * signal can be sent partway through the run. The test then reads the results back as audio, as
 * raw bytes, or as the parsed JSON report. `measure` computes reference loudness with libebur128
 * for comparison. Audio is held as one float vector per channel and is interleaved only when
 * handed to libsndfile or libebur128.
 */
#include "RenderTestSupport.h"

#include <ebur128.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// `posix_spawn` takes an explicit environment, so the parent's is read from here and passed on.
extern char** environ;

namespace RenderTest
{
Scratch::Scratch()
{
    // Named after the process: ctest runs tests side by side.
    dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
              .getNonexistentChildFile ("vantorel-render-test-" + juce::String ((int) getpid()), "", false);
    dir.createDirectory();
}

// Removes the folder and everything written in it when the test's Scratch goes out of scope.
Scratch::~Scratch() { dir.deleteRecursively(); }

Run render (const std::vector<std::string>& args, const std::function<bool()>& interruptWhen,
           const std::vector<std::string>& environment, int signal)
{
    // The caller's entries come first, and an inherited entry is kept only if no caller entry
    // shares its "NAME=" prefix. For example, {"LANG=C"} drops an inherited "LANG=en_US.UTF-8"
    // because the first five characters match. A caller entry with no '=' compares zero characters
    // and so matches every inherited entry.
    std::vector<std::string> env (environment);
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        bool replaced = false;
        for (const auto& mine : environment)
            replaced = replaced || entry.compare (0, mine.find ('=') + 1, mine, 0, mine.find ('=') + 1) == 0;
        if (! replaced)
            env.push_back (entry);
    }
    // These pointers point into the strings in `env` and `all`, so those vectors must not change
    // until the spawn is done.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    // `posix_spawn` (not `posix_spawnp`) uses argv[0] as the path itself, with no PATH search.
    std::vector<std::string> all { VANTOREL_RENDER_PATH, "--plugin", VANTOREL_VST3_PATH };
    all.insert (all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    const auto log = juce::File::createTempFile (".log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The log is opened as the child's fd 1 first, and only then duplicated onto fd 2, so both
    // streams land in one file in write order.
    posix_spawn_file_actions_addopen (&actions, 1, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    pid_t pid = 0;
    Run run;
    // If spawning fails, the Run keeps its default code of -1 and empty output.
    if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        return run;
    posix_spawn_file_actions_destroy (&actions);

    int status = 0;
    bool signalled = false;
    // Polls every 5 ms instead of blocking so that `interruptWhen` can be checked while the child
    // runs. The signal is sent once, and only a failed kill is retried.
    while (waitpid (pid, &status, WNOHANG) == 0)
    {
        if (interruptWhen && ! signalled && interruptWhen())
            signalled = kill (pid, signal) == 0;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    // Uses the shell's convention for deaths by signal, so a child killed by SIGINT (2) reports
    // 130.
    run.code = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    // The log is read only after the child has exited, so it holds everything the child wrote.
    run.output = log.loadFileAsString().toStdString();
    log.deleteFile();
    return run;
}

void writeWav (const juce::File& file, const Channels& audio, double rate, int bits)
{
    // Every channel is taken to be as long as channel 0, so `audio` must have at least one
    // channel.
    juce::AudioBuffer<float> buffer ((int) audio.size(), (int) audio[0].size());
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.copyFrom (ch, 0, audio[(size_t) ch].data(), buffer.getNumSamples());
    // A JUCE FileOutputStream on an existing file writes at its end, so any old file is removed
    // first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    juce::WavAudioFormat wav;
    // On success the writer owns the stream, so the stream is released only after the check. If
    // creation fails, the unique_ptr still deletes the stream.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned) audio.size(), bits, {}, 0));
    // A failed ASSERT here returns from this helper, not from the calling test.
    ASSERT_NE (writer, nullptr);
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

void writeFile (const juce::File& file, const Channels& audio, double rate, int format)
{
    // The fields are frames, samplerate, channels, format (container | subtype), sections,
    // seekable.
    SF_INFO info { 0, (int) rate, (int) audio.size(), format, 0, 0 };
    SNDFILE* f = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    ASSERT_NE (f, nullptr) << sf_strerror (nullptr);
    // Interleaves frame by frame: L0 R0 L1 R1 and so on.
    std::vector<float> frames;
    for (size_t i = 0; i < audio[0].size(); ++i)
        for (const auto& ch : audio)
            frames.push_back (ch[i]);
    // `sf_writef_float` counts frames, not samples, so the expected result is the per-channel
    // length.
    EXPECT_EQ (sf_writef_float (f, frames.data(), (sf_count_t) audio[0].size()), (sf_count_t) audio[0].size());
    sf_close (f);
}

Channels readAudio (const juce::File& file, double* rate, int* format)
{
    SF_INFO info {};
    SNDFILE* f = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    // An unreadable file gives empty Channels and leaves `*rate` and `*format` untouched.
    if (f == nullptr)
        return {};
    std::vector<float> interleaved ((size_t) (info.frames * info.channels));
    const auto got = sf_readf_float (f, interleaved.data(), info.frames);
    sf_close (f);
    // Sized to the frames actually read, which can be fewer than `info.frames`.
    Channels out ((size_t) info.channels, std::vector<float> ((size_t) got));
    for (sf_count_t i = 0; i < got; ++i)
        for (int ch = 0; ch < info.channels; ++ch)
            out[(size_t) ch][(size_t) i] = interleaved[(size_t) (i * info.channels + ch)];
    if (rate != nullptr)
        *rate = info.samplerate;
    if (format != nullptr)
        *format = info.format;
    return out;
}

Channels sine (double frequency, double amplitudeDb, double seconds, double rate, double phase)
{
    // Rounded to whole samples: 1.5 s at 48000 Hz gives 72000.
    const auto n = (size_t) std::lround (seconds * rate);
    // Converts dBFS to linear: -30 dB gives about 0.0316.
    const double a = std::pow (10.0, amplitudeDb / 20.0);
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = (float) (a * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) i / rate + phase));
    // Both channels carry identical samples.
    return { x, x };
}

Channels quietThenLoud (double seconds, double rate)
{
    auto audio = sine (110.0, -30.0, seconds, rate);
    // The second half starts at size/2 rounded down. A factor of 40 is about +32 dB, so peaks go
    // from about 0.0316 to about 1.26.
    for (size_t i = audio[0].size() / 2; i < audio[0].size(); ++i)
        for (auto& ch : audio)
            ch[i] *= 40.0f;
    return audio;
}

Reference measure (const Channels& audio, double rate)
{
    const auto channels = (unsigned) audio.size();
    auto* st = ebur128_init (channels, (unsigned long) rate,
                             EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_M | EBUR128_MODE_S);
    // The maxima start at -HUGE_VAL so that the first hop's readings replace them.
    Reference r { 0, 0, 0, -HUGE_VAL, -HUGE_VAL };
    // Hops are 100 ms, 4800 frames at 48 kHz, so momentary and short-term loudness are sampled
    // every 100 ms for the maxima.
    const size_t hop = (size_t) std::lround (rate / 10.0), n = audio[0].size();
    std::vector<float> frames (hop * channels);
    for (size_t start = 0; start + hop <= n; start += hop)
    {
        for (size_t i = 0; i < hop; ++i)
            for (unsigned ch = 0; ch < channels; ++ch)
                frames[i * channels + ch] = audio[ch][start + i];
        ebur128_add_frames_float (st, frames.data(), hop);
        double m, s;
        ebur128_loudness_momentary (st, &m);
        ebur128_loudness_shortterm (st, &s);
        r.maxMomentary = std::max (r.maxMomentary, m);
        r.maxShortTerm = std::max (r.maxShortTerm, s);
    }
    // The tail shorter than a hop still counts toward integrated loudness, range and peak, but
    // adds no M/S reading. For example, 72010 frames with 4800-frame hops leave 10.
    const size_t rest = n % hop;
    for (size_t i = 0; i < rest; ++i)
        for (unsigned ch = 0; ch < channels; ++ch)
            frames[i * channels + ch] = audio[ch][n - rest + i];
    ebur128_add_frames_float (st, frames.data(), rest);
    ebur128_loudness_global (st, &r.integrated);
    ebur128_loudness_range (st, &r.range);
    // The largest linear true peak over all channels. All-silent input gives log10(0), which is
    // -infinity.
    double peak = 0.0;
    for (unsigned ch = 0; ch < channels; ++ch)
    {
        double p = 0.0;
        ebur128_true_peak (st, ch, &p);
        peak = std::max (peak, p);
    }
    r.truePeak = 20.0 * std::log10 (peak);
    ebur128_destroy (&st);
    return r;
}

juce::var readJson (const juce::File& file)
{
    return juce::JSON::parse (file.loadFileAsString());
}

juce::var fileEntry (const juce::var& report, int index)
{
    return report["files"][index];
}

double number (const juce::var& object, const char* path)
{
    juce::var v = object;
    // A dotted path such as "loudness_out.integrated_lufs" is looked up one property per segment.
    for (const auto& key : juce::StringArray::fromTokens (path, ".", ""))
        v = v[juce::Identifier (key)];
    // A missing key yields NaN rather than 0, so any comparison against it fails.
    return v.isVoid() || v.isUndefined() ? NAN : (double) v;
}

bool sameBytes (const juce::File& a, const juce::File& b)
{
    juce::MemoryBlock x, y;
    // Returns false if either file cannot be loaded, and the second load is skipped if the first
    // fails.
    return a.loadFileAsData (x) && b.loadFileAsData (y) && x == y;
}
juce::StringArray leftovers (const juce::File& dir)
{
    juce::StringArray names;
    // Searches recursively for names that start with '.' or contain ".part", skipping any path
    // that contains "/home/".
    for (const auto& f : dir.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        if ((f.getFileName().startsWith (".") || f.getFileName().contains (".part")) && ! f.getFullPathName().contains ("/home/"))
            names.add (f.getFullPathName());
    return names;
}
} // namespace RenderTest
