/*
 * Turns FileResult values into the printed per-file report, the batch summary table and the JSON
 * document. In text, a NaN figure (one that does not exist) prints as "-", silence prints as
 * "-inf", and changes between input and output exist only when both sides are finite. In JSON,
 * figures are rounded to what they mean and any missing figure is null, including fields a failed
 * render never reached. writeJson builds one object per result and hands the text to
 * TempFiles::replace.
 */
#include "Report.h"
#include "TempFiles.h"

#include <cmath>

#ifndef VANTOREL_VERSION
 // This version string goes into the JSON document.
 #define VANTOREL_VERSION "unknown"
#endif

namespace
{
// For example, -14.23 at width 8 gives "   -14.2". With sign set, a finite value of zero or more
// gets a "+", so 0.04 gives "+0.0".
juce::String fixed (double x, int width, int decimals = 1, bool sign = false)
{
    // -inf: silence; NaN: a figure that does not exist (the range of silence or of under 3 s).
    juce::String t = std::isfinite (x) ? juce::String (x, decimals) : std::isnan (x) ? juce::String ("-") : juce::String ("-inf");
    if (sign && std::isfinite (x) && x >= 0.0)
        t = "+" + t;
    return t.paddedLeft (' ', width);
}

// If either side is not finite the result is NaN. For example, a silent input's true peak of -inf
// gives a "-" change.
double change (double a, double b) { return std::isfinite (a) && std::isfinite (b) ? b - a : NAN; }

// Columns are the name padded to 16, then input (8), output (9) and a signed change (9).
juce::String row (const char* name, double in, double out, const char* unit)
{
    return juce::String ("  ") + juce::String (name).paddedRight (' ', 16) + fixed (in, 8) + fixed (out, 9)
           + fixed (change (in, out), 9, 1, true) + "  " + unit + "\n";
}

// 32 bits is always described as float. For example, 24 and "wav" give "24-bit WAV".
juce::String describeWord (int bits, const juce::String& format)
{
    return (bits == 32 ? juce::String ("32-bit float") : juce::String (bits) + "-bit") + " " + format.toUpperCase();
}

// Figures as far as they mean something: dB and LU to 0.01, seconds to the millisecond; null
// for one that does not exist.
constexpr int decibels = 2, milliseconds = 3;
// For example, 3.14159 with 2 decimals gives 3.14, and with milliseconds gives 3.142. A non-finite
// value becomes a void var, which JSON writes as null.
juce::var number (double x, int decimals = decibels)
{
    const double scale = std::pow (10.0, decimals);
    return std::isfinite (x) ? juce::var (std::round (x * scale) / scale) : juce::var();
}
juce::var known (const juce::var& v, bool exists) { return exists ? v : juce::var(); }

// Returning the raw DynamicObject pointer wraps it in a reference-counted var.
juce::var figuresJson (const LoudnessScan::Figures& f)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("integrated_lufs", number (f.integrated));
    o->setProperty ("loudness_range_lu", number (f.range));
    o->setProperty ("true_peak_dbtp", number (f.truePeak));
    o->setProperty ("sample_peak_dbfs", number (f.samplePeak));
    o->setProperty ("max_momentary_lufs", number (f.maxMomentary));
    o->setProperty ("max_short_term_lufs", number (f.maxShortTerm));
    return o;
}

juce::var changeJson (const LoudnessScan::Figures& a, const LoudnessScan::Figures& b)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("integrated_lu", number (change (a.integrated, b.integrated)));
    o->setProperty ("loudness_range_lu", number (change (a.range, b.range)));
    o->setProperty ("true_peak_db", number (change (a.truePeak, b.truePeak)));
    o->setProperty ("sample_peak_db", number (change (a.samplePeak, b.samplePeak)));
    o->setProperty ("max_momentary_lu", number (change (a.maxMomentary, b.maxMomentary)));
    o->setProperty ("max_short_term_lu", number (change (a.maxShortTerm, b.maxShortTerm)));
    return o;
}

juce::var fileJson (const FileResult& r)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("input", r.input.getFullPathName());
    o->setProperty ("output", r.output.getFullPathName());
    o->setProperty ("status", r.ok ? "ok" : "failed");
    o->setProperty ("error", r.ok ? juce::var() : juce::var (r.error));
    // A file that failed has only the figures gathered before it did: the rest are null.
    const bool opened = r.sampleRate > 0.0, loaded = r.pluginFormat.isNotEmpty();
    o->setProperty ("sample_rate", known (juce::roundToInt (r.sampleRate), opened));
    o->setProperty ("channels", known (r.channels, opened));
    o->setProperty ("frames", known (r.frames, opened));
    o->setProperty ("duration_s", known (number (r.seconds(), milliseconds), opened));
    o->setProperty ("input_format", known (r.inputFormat, opened));
    o->setProperty ("input_bits", known (r.inputBits, opened));
    o->setProperty ("output_format", known (r.outputFormat, opened));
    o->setProperty ("output_bits", known (r.outputBits, opened));
    o->setProperty ("dither", known (r.dithered ? "tpdf" : "none", opened));
    o->setProperty ("latency_samples", known (r.latency, loaded));
    o->setProperty ("block_size", r.blockSize);
    o->setProperty ("render_s", known (number (r.renderSeconds, milliseconds), r.ok));
    // This is seconds of audio per second of rendering, to 1 decimal. With a zero render time it
    // is NaN, and so null.
    o->setProperty ("realtime_factor", known (number (r.renderSeconds > 0.0 ? r.seconds() / r.renderSeconds : NAN, 1), r.ok));

    auto* plugin = new juce::DynamicObject();
    plugin->setProperty ("path", known (r.pluginName, loaded));
    plugin->setProperty ("format", known (r.pluginFormat, loaded));
    plugin->setProperty ("version", known (r.pluginVersion, loaded));
    o->setProperty ("plugin", plugin);

    auto* settings = new juce::DynamicObject();
    // Settings are copied key by key from the StringPairArray, as text.
    for (const auto& key : r.settings.getAllKeys())
        settings->setProperty (key, r.settings[key]);
    o->setProperty ("settings", settings);

    juce::var preset;
    if (r.presetName.isNotEmpty())
    {
        auto* p = new juce::DynamicObject();
        p->setProperty ("name", r.presetName);
        p->setProperty ("origin", r.presetOrigin);
        preset = p;
    }
    o->setProperty ("preset", preset);

    juce::var key;
    if (r.key != juce::File())
    {
        auto* k = new juce::DynamicObject();
        k->setProperty ("path", r.key.getFullPathName());
        k->setProperty ("channels", r.keyChannels);
        // The key's duration is given in seconds at the input's rate. silence_after_end is true
        // when the key is shorter than the input.
        k->setProperty ("duration_s", static_cast<double> (r.keyFrames) / r.sampleRate);
        k->setProperty ("silence_after_end", r.keyFrames < r.frames);
        key = k;
    }
    o->setProperty ("key", key);

    juce::var target;
    // The target block is present only when --target-lufs gave a finite target.
    if (std::isfinite (r.target.lufs))
    {
        auto* t = new juce::DynamicObject();
        t->setProperty ("target_lufs", number (r.target.lufs));
        t->setProperty ("ceiling_dbtp", number (r.target.ceiling));
        t->setProperty ("before_lufs", number (r.target.beforeLufs));
        t->setProperty ("before_true_peak_dbtp", number (r.target.beforeTruePeak));
        t->setProperty ("gain_db", number (r.target.gainDb));
        t->setProperty ("short_by_lu", number (r.target.shortByLu));
        target = t;
    }
    o->setProperty ("target", target);

    // For a failed file the output figures are replaced by a default Figures, and the change is
    // computed against that default.
    const auto out = r.ok ? r.out : LoudnessScan::Figures(); // no file, no figures
    o->setProperty ("loudness_in", figuresJson (r.in));
    o->setProperty ("loudness_out", figuresJson (out));
    o->setProperty ("loudness_change", changeJson (r.in, out));

    auto* gain = new juce::DynamicObject();
    // Without readouts both gain figures are null, while the note on their source is still
    // written.
    gain->setProperty ("max_reduction_db", r.readouts ? number (r.largestReductionDb) : juce::var());
    gain->setProperty ("max_increase_db", r.readouts ? number (r.largestIncreaseDb) : juce::var());
    gain->setProperty ("source", r.readoutNote);
    o->setProperty ("gain", gain);
    return o;
}
} // namespace

namespace Report
{
// Text for one file. Loudness rows show input, output and change. Target, gain and speed lines
// appear only when they apply.
juce::String forFile (const FileResult& r, bool withSpeed)
{
    juce::String t;
    t << r.input.getFileName() << " -> " << r.output.getFullPathName() << "\n";
    t << "  audio           " << juce::String (r.seconds(), 2) << " s, " << r.channels << " ch, " << juce::String (juce::roundToInt (r.sampleRate))
      << " Hz, " << describeWord (r.inputBits, r.inputFormat) << " -> " << describeWord (r.outputBits, r.outputFormat)
      << (r.dithered ? " (TPDF dither)" : "") << "\n";
    if (r.presetName.isNotEmpty())
        t << "  preset          " << r.presetName << " (" << r.presetOrigin << ")\n";
    if (r.key != juce::File())
        t << "  key             " << r.key.getFullPathName() << ", " << r.keyChannels << " ch"
          << (r.keyFrames < r.frames ? ", ends at " + juce::String (static_cast<double> (r.keyFrames) / r.sampleRate, 2) + " s (silence after)" : juce::String())
          << "\n";
    t << "  plug-in         " << r.pluginName << " (" << r.pluginFormat << ", latency " << r.latency << " samples, removed)\n";
    t << "                     input   output   change\n";
    t << row ("integrated", r.in.integrated, r.out.integrated, "LUFS");
    t << row ("loudness range", r.in.range, r.out.range, "LU");
    t << row ("true peak", r.in.truePeak, r.out.truePeak, "dBTP");
    t << row ("sample peak", r.in.samplePeak, r.out.samplePeak, "dBFS");
    t << row ("max momentary", r.in.maxMomentary, r.out.maxMomentary, "LUFS");
    t << row ("max short-term", r.in.maxShortTerm, r.out.maxShortTerm, "LUFS");
    if (std::isfinite (r.target.lufs))
    {
        t << "  target          " << juce::String (r.target.lufs, 1) << " LUFS within " << juce::String (r.target.ceiling, 1)
          << " dBTP: final gain " << (r.target.gainDb >= 0.0 ? "+" : "") << juce::String (r.target.gainDb, 2) << " dB";
        // Anything under 0.005 LU would print as 0.00, so it is not mentioned.
        if (r.target.shortByLu > 0.005)
            t << ", stopped " << juce::String (r.target.shortByLu, 2) << " LU short by the ceiling";
        t << "\n";
    }
    if (r.readouts)
        t << "  gain            up to " << juce::String (r.largestReductionDb, 1) << " dB of reduction, up to "
          << juce::String (r.largestIncreaseDb, 1) << " dB of increase\n";
    // With a target, output loudness is measured on the file read back after writing. Without one,
    // it is measured on the plug-in's output before the word length is applied.
    if (std::isfinite (r.target.lufs))
        t << "  figures from    loudness: libebur128 on the input and on the file written (read back);\n"
             "                  gain: " << r.readoutNote << "\n";
    else
        t << "  figures from    loudness: libebur128 on the input and on the plug-in's output (before the\n"
             "                  output's word length); gain: " << r.readoutNote << "\n";
    if (withSpeed)
        t << "  render time     " << juce::String (r.renderSeconds, 3) << " s for " << juce::String (r.seconds(), 2)
          << " s of audio: " << juce::String (juce::roundToInt (r.renderSeconds > 0.0 ? r.seconds() / r.renderSeconds : 0.0)) << "x real time\n";
    return t;
}

// The name column is as wide as the longest file name, at least 4 and at most 40. Longer names are
// cut to that width.
juce::String summaryTable (const std::vector<const FileResult*>& results)
{
    int width = 4;
    for (auto* r : results)
        width = std::max (width, r->input.getFileName().length());
    width = std::min (width, 40);
    juce::String t;
    t << juce::String ("file").paddedRight (' ', width) << "   in LUFS  out LUFS  out dBTP   GR max   GI max  status\n";
    int failed = 0;
    for (auto* r : results)
    {
        t << r->input.getFileName().substring (0, width).paddedRight (' ', width);
        if (r->ok)
            t << fixed (r->in.integrated, 10) << fixed (r->out.integrated, 10) << fixed (r->out.truePeak, 10)
              << (r->readouts ? fixed (r->largestReductionDb, 9) + fixed (r->largestIncreaseDb, 9) : juce::String ("        -        -"))
              << "  ok\n";
        else
            t << "  failed: " << r->error << "\n", ++failed;
    }
    // The counts cover only the results passed in, so files never started are not counted.
    t << juce::String ((int) results.size() - failed) << " rendered, " << failed << " failed\n";
    return t;
}

bool writeJson (const juce::File& file, const std::vector<const FileResult*>& results, juce::String& error)
{
    auto* root = new juce::DynamicObject();
    root->setProperty ("tool", "vantorel-render");
    root->setProperty ("version", VANTOREL_VERSION);
    juce::Array<juce::var> files;
    for (auto* r : results)
        files.add (fileJson (*r));
    root->setProperty ("files", files);
    const juce::var document (root);

    // The text is spread over several lines with at most 3 decimals, and ends with a newline.
    const auto text = juce::JSON::toString (document, false, milliseconds) + "\n";
    return TempFiles::replace (file, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), error);
}
} // namespace Report
