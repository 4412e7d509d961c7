// Writes the LV2 bundle's description (manifest.ttl, dsp.ttl, presets.ttl) from the parameter
// table and the factory preset document, after JUCE's helper has written ui.ttl:
//   vantorel-lv2-turtle BUNDLE_DIR BINARY_FILE_NAME
// The ports are those of JUCE's LV2 client built with JUCE_LV2_CONTROL_PORTS=1
// (cmake/juce-lv2-client.patch), numbered as the client numbers them for the processor with all
// its buses on: the main audio inputs, the key (side-chain) inputs, the audio outputs, then the
// atom input and output, latency, free-wheeling and enabled ports, then one control input port
// per parameter in table order.
#include "parameters/ParameterTable.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetLibrary.h"
#include "processor/PluginProcessor.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
// The audio channels as JUCE's LV2 client numbers its ports: every bus of the processor on (as
// the client turns them on), the inputs bus by bus, then the outputs.
struct AudioPorts
{
    juce::AudioChannelSet main, key, output;
    juce::String keyName;

    int firstKeyPort() const noexcept { return main.size(); }
    int firstOutputPort() const noexcept { return main.size() + key.size(); }
    int atomInputPort() const noexcept { return firstOutputPort() + output.size(); }
    int atomOutputPort() const noexcept { return atomInputPort() + 1; }
    int latencyPort() const noexcept { return atomInputPort() + 2; }
    int freeWheelingPort() const noexcept { return atomInputPort() + 3; }
    int enabledPort() const noexcept { return atomInputPort() + 4; }
    int firstParameterPort() const noexcept { return enabledPort() + 1; }
};

AudioPorts audioPortsOf (juce::AudioProcessor& processor)
{
    processor.enableAllBuses();
    const auto layoutOf = [&] (bool input, int bus)
    {
        const auto* b = processor.getBus (input, bus);
        return b != nullptr ? b->getCurrentLayout() : juce::AudioChannelSet::disabled();
    };
    const auto* key = processor.getBus (true, 1);
    return { layoutOf (true, 0), layoutOf (true, 1), layoutOf (false, 0), key != nullptr ? key->getName() : juce::String() };
}

const std::string pluginUri = JucePlugin_LV2URI;
const std::string uiUri = pluginUri + ":UI";

// The shortest decimal (without exponent, which lilv's preset reader does not take) that reads
// back as the same float, so that hosts see the VST3's numbers.
std::string number (float value)
{
    char text[64];
    for (int decimals = 1; decimals <= 12; ++decimals)
    {
        std::snprintf (text, sizeof (text), "%.*f", decimals, static_cast<double> (value));
        if (juce::exactlyEqual (std::strtof (text, nullptr), value))
            break;
    }
    return text;
}

std::string quoted (const juce::String& text)
{
    std::string out = "\"";
    for (const char c : text.toStdString())
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

const char* unitUri (Parameters::Unit unit)
{
    switch (unit)
    {
        case Parameters::Unit::decibels: return "units:db";
        case Parameters::Unit::milliseconds: return "units:ms";
        case Parameters::Unit::percent: return "units:pc";
        case Parameters::Unit::hertz: return "units:hz";
        case Parameters::Unit::none: break;
    }
    return nullptr;
}

const char* const prefixes =
    "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix bufs:  <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
    "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix rsz:   <http://lv2plug.in/ns/ext/resize-port#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

// LV2 knows two slider scales, linear and logarithmic; the VST3's is the table's skew. A skew
// below 1 spreads the bottom of the range, as a logarithmic scale does (closer to it than a linear
// one for every such row), but a logarithmic scale needs a minimum above 0: such rows, the knees,
// stay linear.
bool logarithmicScale (const Parameters::Spec& spec)
{
    return spec.kind == Parameters::Kind::number && spec.skew < 1.0f && spec.minimum > 0.0f;
}

void writeParameterPort (std::ostream& os, const Parameters::Spec& spec, int index)
{
    using Parameters::Kind;
    os << "\t] , [\n"
          "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
          "\t\tlv2:index " << index << " ;\n"
          "\t\tlv2:symbol \"" << spec.id << "\" ;\n"
          "\t\tlv2:name " << quoted (spec.name) << " ;\n"
          "\t\tlv2:default " << number (spec.defaultValue) << " ;\n"
          "\t\tlv2:minimum " << number (spec.minimum) << " ;\n"
          "\t\tlv2:maximum " << number (spec.maximum) << " ;\n";
    if (const auto* unit = unitUri (spec.unit))
        os << "\t\tunits:unit " << unit << " ;\n";
    if (spec.kind == Kind::toggle)
        os << "\t\tlv2:portProperty lv2:toggled ;\n";
    if (spec.kind == Kind::choice)
    {
        // Labelled as the editor's buttons are.
        os << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n\t\tlv2:scalePoint";
        for (int i = 0; i < spec.choices.count; ++i)
            os << (i == 0 ? " [\n" : " , [\n")
               << "\t\t\trdfs:label " << quoted (spec.choices.buttonNames[i]) << " ;\n"
               << "\t\t\trdf:value " << number (spec.minimum + static_cast<float> (i)) << " ;\n\t\t]";
        os << " ;\n";
    }
    if (logarithmicScale (spec))
        os << "\t\tlv2:portProperty pprop:logarithmic ;\n";
    if (Parameters::changesLatency (spec))
        os << "\t\tlv2:portProperty pprop:causesArtifacts ;\n";
}

// A channel's place in its stereo (or mono) group, as LV2 designates it and as a port's symbol
// and name tell it.
struct ChannelRole { const char* designation; const char* symbol; const char* name; };

ChannelRole roleOf (juce::AudioChannelSet::ChannelType type)
{
    if (type == juce::AudioChannelSet::left)
        return { "pg:left", "left", "Left" };
    if (type == juce::AudioChannelSet::right)
        return { "pg:right", "right", "Right" };
    return { "pg:center", "center", "Center" };
}

// index 0 opens the port list; every later port closes the one before it.
void writeAudioPort (std::ostream& os, int index, bool input, const std::string& symbol, const std::string& name,
                     const char* group, const char* designation)
{
    os << (index == 0 ? "" : "\t] , [\n")
       << "\t\ta " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " , lv2:AudioPort ;\n"
       << "\t\tlv2:index " << index << " ;\n"
       << "\t\tlv2:symbol \"" << symbol << "\" ;\n"
       << "\t\tlv2:name \"" << name << "\" ;\n"
       << "\t\tpg:group <" << pluginUri << ":" << group << "> ;\n"
       << "\t\tlv2:designation " << designation << " ;\n";
}

void writeAudioPorts (std::ostream& os, const AudioPorts& ports)
{
    for (int c = 0; c < ports.main.size(); ++c)
        writeAudioPort (os, c, true, "audio_in_" + std::to_string (c + 1), "Audio In " + std::to_string (c + 1),
                        "input_group_1", roleOf (ports.main.getTypeOfChannel (c)).designation);
    // The key: a side-chain (not to be mistaken for a main input) that the host may leave
    // unconnected, which the plug-in then takes as no key at all.
    for (int c = 0; c < ports.key.size(); ++c)
    {
        const auto role = roleOf (ports.key.getTypeOfChannel (c));
        writeAudioPort (os, ports.firstKeyPort() + c, true, std::string ("key_") + role.symbol, std::string ("Key ") + role.name,
                        "sidechain_group", role.designation);
        os << "\t\tlv2:portProperty lv2:isSideChain , lv2:connectionOptional ;\n";
    }
    for (int c = 0; c < ports.output.size(); ++c)
        writeAudioPort (os, ports.firstOutputPort() + c, false, "audio_out_" + std::to_string (c + 1), "Audio Out " + std::to_string (c + 1),
                        "output_group_1", roleOf (ports.output.getTypeOfChannel (c)).designation);
}

std::string groupClass (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() ? "pg:MonoGroup" : "pg:StereoGroup";
}

std::string dspTurtle (const AudioPorts& ports)
{
    // Room for every parameter's patch:Set at once plus the sequence header, as JUCE's client
    // may write them all in one block (JUCE's own generator sizes it so).
    constexpr int atomPortSize = Parameters::count * 72 + 8192;
    std::ostringstream os;
    os << prefixes
       << "<" << pluginUri << ":input_group_1>\n\ta pg:InputGroup , " << groupClass (ports.main) << " ;\n"
          "\tlv2:name \"Input\" ;\n\tlv2:symbol \"input_group_1\" .\n\n";
    if (ports.key.size() > 0)
        os << "<" << pluginUri << ":sidechain_group>\n\ta pg:InputGroup , " << groupClass (ports.key) << " ;\n"
              "\tlv2:name " << quoted (ports.keyName) << " ;\n\tlv2:symbol \"sidechain_group\" ;\n"
              "\tpg:sideChainOf <" << pluginUri << ":input_group_1> .\n\n";
    os << "<" << pluginUri << ":output_group_1>\n\ta pg:OutputGroup , " << groupClass (ports.output) << " ;\n"
          "\tlv2:name \"Output\" ;\n\tlv2:symbol \"output_group_1\" .\n\n"
       << "<" << pluginUri << ">\n"
          "\ta lv2:Plugin , lv2:CompressorPlugin ;\n"
          "\tui:ui <" << uiUri << "> ;\n"
          "\tdoap:name \"" JucePlugin_Name "\" ;\n"
          "\tlv2:minorVersion 1 ;\n\tlv2:microVersion 0 ;\n"
          "\tdoap:release [ a doap:Version ; doap:revision \"" JucePlugin_VersionString "\" ] ;\n"
          // No foaf:mbox: the maker publishes no address, and an empty one would read as a file.
          "\tdoap:maintainer [\n\t\ta foaf:Organization ;\n\t\tfoaf:name \"" JucePlugin_Manufacturer "\" ;\n"
          "\t\tfoaf:homepage <" JucePlugin_ManufacturerWebsite "> ;\n\t] ;\n"
          // Nothing is required: without a URID map or a maximum block length the plug-in
          // falls back to its own (cmake/juce-lv2-client.patch).
          "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options , bufs:boundedBlockLength ;\n"
          "\topts:supportedOption bufs:maxBlockLength ;\n"
          "\tlv2:extensionData state:interface ;\n"
          "\tpg:mainInput <" << pluginUri << ":input_group_1> ;\n"
          "\tpg:mainOutput <" << pluginUri << ":output_group_1> ;\n"
          "\tlv2:port [\n";
    writeAudioPorts (os, ports);
    os << "\t] , [\n"
          "\t\ta lv2:InputPort , atom:AtomPort ;\n"
          "\t\tatom:bufferType atom:Sequence ;\n\t\tatom:supports time:Position , patch:Message ;\n"
          "\t\tlv2:designation lv2:control ;\n\t\trsz:minimumSize " << atomPortSize << " ;\n"
          "\t\tlv2:index " << ports.atomInputPort() << " ;\n\t\tlv2:symbol \"in\" ;\n\t\tlv2:name \"In\" ;\n"
          "\t\tlv2:portProperty lv2:connectionOptional ;\n"
          "\t] , [\n"
          "\t\ta lv2:OutputPort , atom:AtomPort ;\n"
          "\t\tatom:bufferType atom:Sequence ;\n\t\tatom:supports patch:Message ;\n"
          "\t\tlv2:designation lv2:control ;\n\t\trsz:minimumSize " << atomPortSize << " ;\n"
          "\t\tlv2:index " << ports.atomOutputPort() << " ;\n\t\tlv2:symbol \"out\" ;\n\t\tlv2:name \"Out\" ;\n"
          "\t\tlv2:portProperty lv2:connectionOptional ;\n"
          "\t] , [\n"
          "\t\ta lv2:OutputPort , lv2:ControlPort ;\n"
          "\t\tlv2:index " << ports.latencyPort() << " ;\n\t\tlv2:symbol \"latency\" ;\n\t\tlv2:name \"Latency\" ;\n"
          "\t\tlv2:designation lv2:latency ;\n\t\tunits:unit units:frame ;\n"
          "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer , lv2:connectionOptional , pprop:notOnGUI ;\n"
          "\t] , [\n"
          "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
          "\t\tlv2:index " << ports.freeWheelingPort() << " ;\n\t\tlv2:symbol \"freeWheeling\" ;\n\t\tlv2:name \"Free Wheeling\" ;\n"
          "\t\tlv2:designation lv2:freeWheeling ;\n"
          "\t\tlv2:default 0.0 ;\n\t\tlv2:minimum 0.0 ;\n\t\tlv2:maximum 1.0 ;\n"
          "\t\tlv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI ;\n"
          // The host's bypass: the plug-in's own latency-true, crossfaded bypass.
          "\t] , [\n"
          "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
          "\t\tlv2:index " << ports.enabledPort() << " ;\n\t\tlv2:symbol \"enabled\" ;\n\t\tlv2:name \"Enabled\" ;\n"
          "\t\tlv2:designation lv2:enabled ;\n"
          "\t\tlv2:default 1.0 ;\n\t\tlv2:minimum 0.0 ;\n\t\tlv2:maximum 1.0 ;\n"
          "\t\tlv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI ;\n";
    for (int i = 0; i < Parameters::count; ++i)
        writeParameterPort (os, Parameters::table[i], ports.firstParameterPort() + i);
    os << "\t] .\n";
    return os.str();
}

std::string presetUri (const juce::String& name)
{
    std::string slug;
    for (const char c : name.toLowerCase().toStdString())
        slug += std::isalnum (static_cast<unsigned char> (c)) ? c : '-';
    return pluginUri + ":preset:" + slug;
}

// Each factory preset as the editor's preset bar applies it: only the parameters it lists, at the
// values the parameters take after the bar has set them.
std::string presetsTurtle (const std::vector<PresetEntry>& presets)
{
    std::ostringstream os;
    os << prefixes;
    for (const auto& preset : presets)
    {
        VantorelAudioProcessor processor;
        PresetLibrary::apply (preset, processor.apvts);
        os << "<" << presetUri (preset.name) << ">\n"
              "\ta pset:Preset ;\n"
              "\tlv2:appliesTo <" << pluginUri << "> ;\n"
              "\trdfs:label " << quoted (preset.name) << " ;\n"
              "\tlv2:port";
        bool first = true;
        for (const auto& spec : Parameters::table)
        {
            if (! preset.parameters.hasProperty (spec.id))
                continue;
            const auto* parameter = processor.apvts.getParameter (spec.id);
            os << (first ? " [\n" : " , [\n")
               << "\t\tlv2:symbol \"" << spec.id << "\" ;\n"
               << "\t\tpset:value " << number (parameter->convertFrom0to1 (parameter->getValue())) << " ;\n\t]";
            first = false;
        }
        os << " .\n\n";
    }
    return os.str();
}

std::string manifestTurtle (const std::vector<PresetEntry>& presets, const std::string& binary)
{
    std::ostringstream os;
    os << prefixes
       << "<" << pluginUri << ">\n\ta lv2:Plugin , lv2:CompressorPlugin ;\n"
          "\tlv2:binary <" << binary << "> ;\n\trdfs:seeAlso <dsp.ttl> .\n\n"
       << "<" << uiUri << ">\n\ta ui:X11UI ;\n"
          "\tlv2:binary <" << binary << "> ;\n\trdfs:seeAlso <ui.ttl> .\n\n";
    for (const auto& preset : presets)
        os << "<" << presetUri (preset.name) << ">\n\ta pset:Preset ;\n"
              "\tlv2:appliesTo <" << pluginUri << "> ;\n"
              "\trdfs:label " << quoted (preset.name) << " ;\n"
              "\trdfs:seeAlso <presets.ttl> .\n\n";
    return os.str();
}

bool writeFile (const std::string& path, const std::string& text)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (! out)
        std::cerr << "vantorel-lv2-turtle: cannot write " << path << "\n";
    return static_cast<bool> (out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: vantorel-lv2-turtle BUNDLE_DIR BINARY_FILE_NAME\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const std::string bundle = argv[1], binary = argv[2];
    // The factory part of the preset list only: the bundle never carries the preset files of
    // whoever builds it.
    const auto presets = FactoryPresets::embedded();
    if (presets.empty())
    {
        std::cerr << "vantorel-lv2-turtle: no factory presets\n";
        return 1;
    }
    VantorelAudioProcessor processor;
    const bool ok = writeFile (bundle + "/dsp.ttl", dspTurtle (audioPortsOf (processor)))
                    && writeFile (bundle + "/presets.ttl", presetsTurtle (presets))
                    && writeFile (bundle + "/manifest.ttl", manifestTurtle (presets, binary));
    return ok ? 0 : 1;
}
