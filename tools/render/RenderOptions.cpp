#include "RenderOptions.h"
#include "parameters/ParameterTable.h"

namespace
{
// "-36 to 36 dB, default 0", "RMS | Peak | LOUD, default Peak", "on | off, default off".
juce::String describe (const Parameters::Spec& spec)
{
    using Parameters::Kind;
    if (spec.kind == Kind::choice)
        return juce::StringArray (spec.choices.names, spec.choices.count).joinIntoString (" | ")
               + ", default " + Parameters::toText (spec, spec.defaultValue);
    if (spec.kind == Kind::toggle)
        return juce::String ("on | off, default ") + (spec.defaultValue >= 0.5f ? "on" : "off");

    const juce::String unit = Parameters::unitSymbol (spec.unit);
    return juce::String (spec.minimum) + " to " + juce::String (spec.maximum) + (unit.isEmpty() ? "" : " " + unit)
           + ", default " + juce::String (spec.defaultValue);
}
} // namespace

juce::String RenderOptions::usage()
{
    juce::String text = "usage: vantorel-render IN.wav OUT.wav [--plugin PATH] [--param ID=VALUE]... [--block N] [--bench]\n"
                        "  --plugin PATH     a Vantorel .vst3 or .lv2 bundle (default: ~/.vst3/Vantorel.vst3),\n"
                        "                    or the URI of an installed LV2 plug-in (to compare, with --bench)\n"
                        "  --param ID=VALUE  set a parameter, e.g. --param TARGET=-18 --param DETMODE=LOUD\n"
                        "  --block N         host block size, 1..65536 (default 512)\n"
                        "  --bench           also time the render and report the real-time factor\n"
                        "parameters:\n";
    for (const auto& spec : Parameters::table)
        text << "  " << juce::String (spec.id).paddedRight (' ', 14) << juce::String (spec.name).paddedRight (' ', 16)
             << describe (spec) << "\n";
    return text;
}

static bool isKnownParameter (const juce::String& id)
{
    for (auto* known : Parameters::ids)
        if (id == known)
            return true;
    return false;
}

bool RenderOptions::parse (const juce::StringArray& args, RenderOptions& options, juce::String& error)
{
    juce::StringArray positional;
    options.plugin = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Vantorel.vst3");

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        auto value = [&] (juce::String& out) -> bool
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };

        juce::String v;
        if (arg == "--plugin")
        {
            if (! value (v)) return false;
            if (v.contains ("://") || v.startsWith ("urn:"))
                options.pluginUri = v;
            else
                options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (v);
        }
        else if (arg == "--param")
        {
            if (! value (v)) return false;
            const auto id = v.upToFirstOccurrenceOf ("=", false, false).trim().toUpperCase();
            const auto text = v.fromFirstOccurrenceOf ("=", false, false).trim();
            if (! v.contains ("=") || text.isEmpty())
            {
                error = "--param takes ID=VALUE, got '" + v + "'";
                return false;
            }
            if (! isKnownParameter (id))
            {
                error = "unknown parameter '" + id + "'; known: " + juce::StringArray (Parameters::ids.data(), Parameters::count).joinIntoString (" ");
                return false;
            }
            options.parameters.set (id, text);
            options.parameterOrder.removeString (id);
            options.parameterOrder.add (id);
        }
        else if (arg == "--block")
        {
            if (! value (v)) return false;
            if (! v.containsOnly ("0123456789") || v.isEmpty() || v.length() > 6 || v.getIntValue() < 1 || v.getIntValue() > 65536)
            {
                error = "--block takes a whole number from 1 to 65536, got '" + v + "'";
                return false;
            }
            options.blockSize = v.getIntValue();
        }
        else if (arg == "--bench")
            options.benchmark = true;
        else if (arg == "--help" || arg == "-h")
        {
            error = {};
            return false;
        }
        else if (arg.startsWith ("--"))
        {
            error = "unknown option " + arg;
            return false;
        }
        else
            positional.add (arg);
    }

    if (positional.size() != 2)
    {
        error = "expected an input and an output file";
        return false;
    }

    if (options.pluginUri.isNotEmpty() && ! options.parameterOrder.isEmpty())
    {
        error = "--param sets Vantorel's parameters: it needs a Vantorel bundle, not a URI";
        return false;
    }

    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (positional[1]);
    if (options.input == options.output)
    {
        error = "the output must not overwrite the input";
        return false;
    }
    return true;
}
