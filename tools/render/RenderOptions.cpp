/*
 * Builds the command line with CLI11, parses argv into a RenderOptions, then checks and completes
 * what CLI11 cannot check on its own. Each option overrides an earlier one of its kind, except
 * FILES and --param, which collect. After parsing, relative paths are resolved from the current
 * directory, --param values are checked against Parameters::table (which also writes the help
 * footer), and combinations that cannot work become usage errors. parse returns -1 to go on, 0
 * after --help or --version, and 2 after a usage error, whose message it has printed.
 */
#include "RenderOptions.h"
#include "parameters/ParameterTable.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <thread>

#ifndef VANTOREL_VERSION
 // Used by --version when the build does not define a version.
 #define VANTOREL_VERSION "unknown"
#endif

namespace
{
// With minimum -36, maximum 36 and unit dB this gives "-36 to 36 dB". A parameter without a unit
// drops the unit and its leading space.
juce::String rangeText (const Parameters::Spec& spec)
{
    const juce::String unit = Parameters::unitSymbol (spec.unit);
    return juce::String (spec.minimum) + " to " + juce::String (spec.maximum) + (unit.isEmpty() ? "" : " " + unit);
}

// Names are joined in table order. Position k of a name is the index that checkParameter accepts
// in its place.
juce::String choicesText (const Parameters::Spec& spec)
{
    return juce::StringArray (spec.choices.names, spec.choices.count).joinIntoString (" | ");
}

// "-36 to 36 dB, default 0", "RMS | Peak | LOUD, default Peak", "on | off, default off".
juce::String describe (const Parameters::Spec& spec)
{
    using Parameters::Kind;
    // A toggle counts as on when its default is at least 0.5.
    if (spec.kind == Kind::choice)
        return choicesText (spec) + ", default " + Parameters::toText (spec, spec.defaultValue);
    if (spec.kind == Kind::toggle)
        return juce::String ("on | off, default ") + (spec.defaultValue >= 0.5f ? "on" : "off");
    return rangeText (spec) + ", default " + juce::String (spec.defaultValue);
}

// The footer of --help has one line per table entry. paddedRight only pads, so an ID longer than
// 14 or a name longer than 16 characters pushes the rest of its line to the right.
std::string parameterList()
{
    juce::String text = "Parameters (--param ID=VALUE; a value in the unit shown, a choice by name or index):\n";
    for (const auto& spec : Parameters::table)
        text << "  " << juce::String (spec.id).paddedRight (' ', 14) << juce::String (spec.name).paddedRight (' ', 16)
             << describe (spec) << "\n";
    text << "\nExamples:\n"
            "  vantorel-render in.wav out.wav --param TARGET=-18 --param DETMODE=LOUD\n"
            "  vantorel-render -o mastered/ -j 4 --bits 16 --format flac --json report.json mixes/\n"
            "  vantorel-render song.flac -o song-24.wav --bits 24\n"
            "  vantorel-render -P \"Loud Master\" -t -14 -c -1 -o out/ album/\n"
            "\nExit status: 0 when every file rendered, 1 when any failed (the others are still rendered),\n"
            "2 for a usage error.\n";
    return text.toStdString();
}

// Allows only sign, point, digit and exponent characters and needs at least one digit. This
// refuses text such as "abc" or "-", which getDoubleValue would otherwise read as 0.
bool isNumber (const juce::String& s)
{
    const auto t = s.trim();
    return t.isNotEmpty() && t.containsOnly ("+-.0123456789eE") && t.containsAnyOf ("0123456789");
}

// A relative path is taken from the current directory. An absolute path stands as given, because
// getChildFile returns it unchanged.
juce::File fromCwd (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.c_str()));
}
} // namespace

// Returns an empty string when the value is valid. A number must parse and lie within the
// inclusive range. A toggle takes on or off in any case, or 1 or 0. A choice takes its name in any
// case, or its index as text. For example, with choices RMS | Peak | LOUD, "loud" and "2" pass,
// while "3" is refused with "(or 0 to 2)".
juce::String RenderOptions::checkParameter (const juce::String& id, const juce::String& value)
{
    const auto* spec = Parameters::find (id);
    if (spec == nullptr)
        return "unknown parameter '" + id + "'; known: " + juce::StringArray (Parameters::ids.data(), Parameters::count).joinIntoString (" ");

    const auto v = value.trim();
    using Parameters::Kind;
    if (spec->kind == Kind::number)
    {
        const double x = v.getDoubleValue();
        // The finiteness test also refuses text that parses to an infinite or NaN value.
        if (! isNumber (v) || ! std::isfinite (x))
            return id + "=" + v + " is not a number; " + id + " takes " + rangeText (*spec);
        // Both bounds are inclusive, so a value equal to the maximum passes.
        if (x < spec->minimum || x > spec->maximum)
            return id + "=" + v + " is out of range; " + id + " takes " + rangeText (*spec);
        return {};
    }
    if (spec->kind == Kind::toggle)
    {
        if (v.equalsIgnoreCase ("on") || v.equalsIgnoreCase ("off") || v == "0" || v == "1")
            return {};
        return id + "=" + v + " is not a choice; " + id + " takes on | off (or 1 | 0)";
    }
    // The index is compared as text, so "2" matches the third choice but "02" and "2.0" do not.
    for (int k = 0; k < spec->choices.count; ++k)
        if (v.equalsIgnoreCase (spec->choices.names[k]) || v == juce::String (k))
            return {};
    return id + "=" + v + " is not a choice; " + id + " takes " + choicesText (*spec)
           + " (or 0 to " + juce::String (spec->choices.count - 1) + ")";
}

int RenderOptions::parse (int argc, char** argv, RenderOptions& options)
{
    CLI::App app { "Renders audio files offline through the Vantorel plug-in, loaded from disk like a host\n"
                   "does, with its latency removed, and reports EBU R128 loudness of input and output.",
                   "vantorel-render" };
    app.get_formatter()->column_width (30);
    app.set_version_flag ("-V,--version", std::string ("vantorel-render ") + VANTOREL_VERSION);

    std::vector<std::string> files, params;
    std::string output, plugin, format, bits, json, preset, png, key;
    // NaN marks --target-lufs as not given. Only a finite value is copied into options.targetLufs
    // further down.
    double target = NAN;
    app.add_option ("FILES", files, "input files or folders; without -o, exactly IN OUT")->required();
    app.add_option ("-o,--output", output, "output file (one input) or folder (created if missing)");
    app.add_option ("-p,--param", params, "set a parameter, e.g. -p TARGET=-18 -p DETMODE=LOUD")->type_name ("ID=VALUE");
    app.add_option ("-P,--preset", preset, "start from a factory or user preset (as the editor lists them);\n"
                                           "--param changes apply on top")->type_name ("NAME");
    app.add_option ("-t,--target-lufs", target, "a final static gain to this integrated loudness, within the ceiling")
        ->check (CLI::Range (-70.0, 0.0))->type_name ("LUFS");
    // -c, -j and --block write straight into options, so anything they do not set keeps its
    // default.
    app.add_option ("-c,--ceiling", options.ceiling, "the true peak the target gain never passes (default -1 dBTP)")
        ->check (CLI::Range (-20.0, 0.0))->type_name ("DBTP");
    app.add_option ("--plugin", plugin, "a Vantorel .vst3 bundle (default ~/.vst3/Vantorel.vst3),\n"
                                        "or the URI of an installed LV2 plug-in (to compare, with --bench)")->type_name ("PATH");
    app.add_option ("-f,--format", format, "output format: wav, aiff or flac (default: from the output's\n"
                                           "extension; in a folder, the input's format, OGG as WAV)")
        ->check (CLI::IsMember ({ "wav", "aiff", "flac" }, CLI::ignore_case));
    app.add_option ("-b,--bits", bits, "output word: 16, 24 or 32f (default: the input's; TPDF dither\n"
                                       "whenever the word is shorter than the input's)")
        ->check (CLI::IsMember ({ "16", "24", "32f" }));
    app.add_option ("-j,--jobs", options.jobs, "files rendered at once, one plug-in each (default: cores)")
        ->check (CLI::Range (1, 256));
    app.add_option ("--block", options.blockSize, "host block size (default 512)")->check (CLI::Range (1, 65536));
    app.add_option ("--key", key, "an external key for the side-chain (KEY=External unless -p KEY says\n"
                                  "otherwise): the input's rate; silence after its end if shorter")
        ->type_name ("FILE");
    app.add_option ("--json", json, "write every figure of every file to FILE as JSON")->type_name ("FILE");
    app.add_option ("--png", png, "draw loudness in and out, ceiling and gains over time: a .png file,\n"
                                  "or in a batch a folder of NAME.png")->type_name ("PATH");
    app.add_flag ("-q,--quiet", options.quiet, "print errors and the summary only");
    app.add_flag ("--bench", options.benchmark, "also report the render speed");
    app.footer (parameterList());
    // A later option overrides an earlier one, as in most tools (a wrapper script may set defaults).
    for (auto* option : app.get_options())
        if (option->get_name() != "FILES" && option->get_name() != "--param")
            option->multi_option_policy (CLI::MultiOptionPolicy::TakeLast);

    // The default is set before parsing so that a -j on the command line replaces it.
    // hardware_concurrency may report 0, hence the floor of 1.
    options.jobs = (int) juce::jmax (1u, std::thread::hardware_concurrency());
    try
    {
        app.parse (argc, argv);
    }
    catch (const CLI::Success& e)
    {
        // CLI::Success is thrown for --help and --version. app.exit prints the text and returns 0.
        return app.exit (e);
    }
    catch (const CLI::ParseError& e)
    {
        std::fprintf (stderr, "vantorel-render: %s\nRun with --help for the options.\n", e.what());
        return 2;
    }

    auto usageError = [] (const juce::String& message)
    {
        std::fprintf (stderr, "vantorel-render: %s\nRun with --help for the options.\n", message.toRawUTF8());
        return 2;
    };

    // The default bundle is set first. It therefore also stays in place when --plugin gives a URI
    // rather than a path.
    options.plugin = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Vantorel.vst3");
    if (! plugin.empty())
    {
        const auto p = juce::String::fromUTF8 (plugin.c_str());
        // Text containing "://" or starting with "urn:" is taken as an LV2 URI. Anything else is a
        // bundle path relative to the current directory.
        if (p.contains ("://") || p.startsWith ("urn:"))
            options.pluginUri = p;
        else
            options.plugin = fromCwd (plugin);
        // Through JUCE's LV2 hosting the bundle's parameters, latency and presets do not reach the
        // tool as they are: its renders would differ from the VST3's without saying so.
        if (options.plugin.hasFileExtension ("lv2"))
            return usageError ("--plugin " + options.plugin.getFullPathName() + ": the render tool takes the VST3 bundle, not an LV2 "
                               "bundle (the LV2 one's settings and latency do not reach it correctly); use Vantorel.vst3");
    }

    if (! preset.empty())
    {
        juce::String error;
        options.presetName = juce::String::fromUTF8 (preset.c_str());
        // PresetLookup fills options.preset. If the name is not found, its message becomes the
        // usage error.
        if (! PresetLookup::find (options.presetName, options.preset, error))
            return usageError (error);
    }
    if (std::isfinite (target))
        options.targetLufs = target;

    // IDs are upper-cased, so "target=-18" sets TARGET. A repeated ID keeps its last value and
    // moves to the end of parameterOrder. For example, -p A=1 -p B=2 -p A=3 leaves the order B, A
    // with A=3.
    for (const auto& param : params)
    {
        const auto v = juce::String::fromUTF8 (param.c_str());
        const auto id = v.upToFirstOccurrenceOf ("=", false, false).trim().toUpperCase();
        const auto text = v.fromFirstOccurrenceOf ("=", false, false).trim();
        // Both "TARGET" and "TARGET=" are refused here, before checkParameter sees them.
        if (! v.contains ("=") || text.isEmpty())
            return usageError ("--param takes ID=VALUE, got '" + v + "'");
        if (const auto problem = checkParameter (id, text); problem.isNotEmpty())
            return usageError (problem);
        options.parameters.set (id, text);
        options.parameterOrder.removeString (id);
        options.parameterOrder.add (id);
    }
    // This runs after every --param has been read, so the order of --param and --plugin on the
    // command line does not matter.
    if (options.pluginUri.isNotEmpty() && (! options.parameterOrder.isEmpty() || options.presetName.isNotEmpty()))
        return usageError ("--param and --preset set Vantorel's parameters: they need a Vantorel bundle, not a URI");

    options.format = juce::String (format).toLowerCase();
    // Without -b the value stays keep, and the word length follows each input.
    options.bits = bits == "16" ? SampleFormat::pcm16 : bits == "24" ? SampleFormat::pcm24
                 : bits == "32f" ? SampleFormat::float32 : SampleFormat::keep;
    if (! json.empty())
        options.json = fromCwd (json);
    if (! key.empty())
    {
        if (options.pluginUri.isNotEmpty())
            return usageError ("--key feeds Vantorel's key input: it needs a Vantorel bundle, not a URI");
        options.key = fromCwd (key);
        // An explicit -p KEY is left alone. Otherwise the key source is set to External and added
        // last in the order.
        if (! options.parameters.containsKey (ParamIDs::keySource))
        {
            options.parameters.set (ParamIDs::keySource, "External");
            options.parameterOrder.add (ParamIDs::keySource);
        }
    }
    if (! png.empty())
        options.png = fromCwd (png);

    // Without -o, FILES must be exactly IN and OUT.
    if (output.empty())
    {
        // The short form: IN OUT.
        if (files.size() != 2)
            return usageError ("give an input and an output file, or the outputs' folder with -o DIR");
        options.inputs.push_back (fromCwd (files[0]));
        options.output = fromCwd (files[1]);
    }
    else
    {
        for (const auto& f : files)
            options.inputs.push_back (fromCwd (f));
        options.output = fromCwd (output);
    }
    // Folder mode is chosen by several inputs, an input folder, an output that already is a
    // folder, or a -o ending in '/'.
    options.outputIsFolder = options.inputs.size() > 1 || options.inputs[0].isDirectory() || options.output.isDirectory()
                             || output.back() == '/';
    // A single output file without --format needs an extension from which its format can be told.
    if (! options.outputIsFolder && options.format.isEmpty() && ! options.output.hasFileExtension ("wav;aiff;aif;flac"))
        return usageError ("cannot tell the format of " + options.output.getFullPathName()
                           + " from its extension; name it .wav, .aiff or .flac, or give --format");
    if (options.outputIsFolder && options.output.existsAsFile())
        return usageError ("-o " + options.output.getFullPathName() + " is a file; several inputs need a folder");
    // In folder mode without --format, each output takes its input's format, so only a given
    // --format or a single .flac output is checked here.
    const bool flac = options.format == "flac" || (options.format.isEmpty() && ! options.outputIsFolder && options.output.hasFileExtension ("flac"));
    if (flac && options.bits == SampleFormat::float32)
        return usageError ("FLAC holds 16 or 24 bits, not 32f");
    // -1 tells main to go on.
    return -1;
}
