/*
 * Hosts the plug-in through lilv the way a DAW would. One World per test program installs the
 * bundle into ~/.lv2, loads lilv's default search path and finds the plug-in by URI. Every
 * Instance borrows that world and its shared UridMap. An Instance ties each control port to one
 * element of its controls vector, sorts the audio ports into main inputs, key inputs and outputs,
 * and process copies audio through scratch buffers one block at a time. Saving, restoring and
 * presets go through lilv's state API, with portValue and setPortValue translating between port
 * symbols and the controls vector.
 */
#include "Lv2TestHost.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Lv2Test
{
UridMap::UridMap()
{
    // Both features carry this map as their handle, so every call from the plug-in comes back
    // through map and unmap and uses the same table and lock.
    mapFeature = { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };
    unmapFeature = { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*> (h)->unmap (id); } };
}

LV2_URID UridMap::map (const char* uri)
{
    // Lookup and insertion both happen under the lock, so ids and uris always agree with each
    // other.
    const std::scoped_lock lock { mutex };
    const auto found = ids.find (uri);
    if (found != ids.end())
        return found->second;
    // Each string has its own heap allocation, so the pointers that unmap returns stay valid when
    // the vector grows.
    uris.push_back (std::make_unique<std::string> (uri));
    // IDs count from 1 in order of first request (the first new URI gets 1, the third gets 3), so
    // 0 is never handed out, as LV2 reserves it; unmap relies on this when it indexes uris[urid -
    // 1].
    return ids[uri] = static_cast<LV2_URID> (uris.size());
}

const char* UridMap::unmap (LV2_URID urid)
{
    const std::scoped_lock lock { mutex };
    // Zero and any ID not yet handed out give nullptr.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}

World& World::get()
{
    // Built on first use and kept until the program ends, so the bundle is copied and scanned only
    // once.
    static World instance;
    return instance;
}

World::World()
{
    // Installed as a user installs it; lilv then searches ~/.lv2 and the system folders.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto installed = home.getChildFile (".lv2/Vantorel.lv2");
    // On failure error is set and world and plugin stay null, so every Instance made afterwards
    // returns early with ok() false.
    if (! juce::File (VANTOREL_LV2_PATH).copyDirectoryTo (installed))
    {
        error = "cannot install the bundle into " + installed.getFullPathName().toStdString();
        return;
    }
    // With LV2_PATH cleared, lilv falls back to its default search path, which includes the ~/.lv2
    // folder the bundle was just copied into.
    unsetenv ("LV2_PATH");
    world = lilv_world_new();
    lilv_world_load_all (world);
    LilvNode* uri = lilv_new_uri (world, "urn:halvaric:vantorel");
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    lilv_node_free (uri);
    if (plugin == nullptr)
        error = "lilv does not find urn:halvaric:vantorel under " + home.getFullPathName().toStdString();
}

LilvNode* World::node (const char* uri) const { return lilv_new_uri (world, uri); }

const LilvPort* World::port (const char* symbol) const
{
    // Symbols are matched as plain string nodes, not URIs; the result is nullptr when no port has
    // that symbol.
    LilvNode* name = lilv_new_string (world, symbol);
    const LilvPort* found = lilv_plugin_get_port_by_symbol (plugin, name);
    lilv_node_free (name);
    return found;
}

Instance::Instance (double sampleRate, Features f, int maxBlockSize)
    : world (World::get()), features (f), maxBlock (maxBlockSize)
{
    // Without a plug-in no instance is created, so ok() is false and the destructor does nothing.
    if (world.plugin == nullptr)
        return;

    auto& urids = world.urids;
    // Both the maximum and the nominal block length are given as maxBlock; the options below point
    // at these members, so they must outlive the plug-in instance.
    blockLengths[0] = blockLengths[1] = maxBlock;
    sampleRateValue = static_cast<float> (sampleRate);
    const auto intType = urids.map (LV2_ATOM__Int), floatType = urids.map (LV2_ATOM__Float);
    // The final all-zero entry ends the option array, as LV2 requires.
    options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &blockLengths[0] },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &blockLengths[1] },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_CORE__sampleRate), sizeof (float), floatType, &sampleRateValue },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    // featureStore is filled completely before its addresses are taken below, because a later
    // reallocation would leave featureList pointing at freed entries.
    featureStore = { { LV2_URID__map, &urids.mapFeature },
                     { LV2_URID__unmap, &urids.unmapFeature },
                     { LV2_OPTIONS__options, options.data() },
                     { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
    for (auto& feature : featureStore)
        featureList.push_back (&feature);
    // The null entry ends the feature array that lilv hands to the plug-in.
    featureList.push_back (nullptr);

    // With Features::none the plug-in gets a null feature array instead.
    instance = lilv_plugin_instantiate (world.plugin, sampleRate, features == Features::all ? featureList.data() : nullptr);
    if (instance == nullptr)
        return;

    const auto numPorts = lilv_plugin_get_num_ports (world.plugin);
    std::vector<float> defaults (numPorts);
    // Only defaults are requested; lilv gives NaN for a port without a default, which is replaced
    // by 0 below.
    lilv_plugin_get_port_ranges_float (world.plugin, nullptr, nullptr, defaults.data());
    // controls is sized once here and never resized, because each control port is connected to the
    // address of its element.
    controls.assign (numPorts, 0.0f);
    LilvNode* audio = world.node (LV2_CORE__AudioPort);
    LilvNode* control = world.node (LV2_CORE__ControlPort);
    LilvNode* input = world.node (LV2_CORE__InputPort);
    LilvNode* sideChain = world.node (LV2_CORE_PREFIX "isSideChain"); // no macro of its own in lv2.h
    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (world.plugin, i);
        if (lilv_port_is_a (world.plugin, port, audio))
        {
            // Every audio output goes to audioOut; an audio input counts as a key input only when
            // it carries lv2:isSideChain.
            auto& list = ! lilv_port_is_a (world.plugin, port, input) ? audioOut
                         : lilv_port_has_property (world.plugin, port, sideChain) ? keyIn : audioIn;
            list.push_back (static_cast<int> (i));
        }
        else if (lilv_port_is_a (world.plugin, port, control))
        {
            controls[i] = std::isnan (defaults[i]) ? 0.0f : defaults[i];
            lilv_instance_connect_port (instance, i, &controls[i]);
        }
    }
    lilv_node_free (audio);
    lilv_node_free (control);
    lilv_node_free (input);
    lilv_node_free (sideChain);
    // One scratch buffer per audio port, in the order main inputs, key inputs, outputs; each holds
    // 32 times maxBlock samples, which is also the largest block process will run.
    scratch.assign (audioIn.size() + keyIn.size() + audioOut.size(), std::vector<float> (static_cast<size_t> (maxBlock) * 32));
    // Activated only after every control port is connected and holds its default.
    lilv_instance_activate (instance);
}

Instance::~Instance()
{
    if (instance == nullptr)
        return;
    // Deactivated before being freed, to match the activate in the constructor.
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

int Instance::index (const char* symbol) const
{
    const LilvPort* port = world.port (symbol);
    // Gives -1 for an unknown symbol; set then ignores the value and get returns NaN.
    return port != nullptr ? static_cast<int> (lilv_port_get_index (world.plugin, port)) : -1;
}

void Instance::set (const char* symbol, float value)
{
    const int i = index (symbol);
    if (i >= 0)
        controls[static_cast<size_t> (i)] = value;
}

float Instance::get (const char* symbol) const
{
    const int i = index (symbol);
    return i >= 0 ? controls[static_cast<size_t> (i)] : std::nanf ("");
}

// A DAW connects the atom ports with an empty input sequence and an output of known capacity.
void Instance::connectEventPorts()
{
    // With Features::none the atom ports are left unconnected.
    if (features != Features::all)
        return;
    auto& urids = world.urids;
    // The input is an atom header plus a sequence body whose size covers only the body's own
    // fields, so the sequence holds no events.
    eventIn.assign (8, 0);
    eventOut.assign (4096, 0);
    auto* in = reinterpret_cast<LV2_Atom_Sequence*> (eventIn.data());
    in->atom.type = urids.map (LV2_ATOM__Sequence);
    in->atom.size = sizeof (LV2_Atom_Sequence_Body);
    auto* out = reinterpret_cast<LV2_Atom_Sequence*> (eventOut.data());
    out->atom.type = urids.map (LV2_ATOM__Chunk);
    // The size of an output atom tells the plug-in how much it may write: 4096 * 8 bytes minus the
    // 8-byte atom header, which is 32760 bytes.
    out->atom.size = static_cast<uint32_t> (eventOut.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
    lilv_instance_connect_port (instance, static_cast<uint32_t> (index ("in")), in);
    lilv_instance_connect_port (instance, static_cast<uint32_t> (index ("out")), out);
}

void Instance::process (juce::AudioBuffer<float>& buffer, int blockSize, const juce::AudioBuffer<float>* key)
{
    // A block larger than one scratch buffer is cut down to the buffer's size.
    blockSize = juce::jmin (blockSize, static_cast<int> (scratch.front().size()));
    // Scratch buffers: the main inputs, the key inputs, then the outputs.
    auto* const keyScratch = scratch.data() + audioIn.size();
    auto* const outScratch = keyScratch + keyIn.size();
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        // The last block takes whatever is left; for example, 1000 samples with blockSize 512 run
        // as 512 and then 488.
        const int n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        const auto bytes = sizeof (float) * static_cast<size_t> (n);
        for (size_t c = 0; c < audioIn.size(); ++c)
        {
            // Channel c of the buffer feeds the c-th main input through its scratch copy, so the
            // plug-in never reads the buffer that its outputs are copied back into.
            std::memcpy (scratch[c].data(), buffer.getReadPointer (static_cast<int> (c), start), bytes);
            lilv_instance_connect_port (instance, static_cast<uint32_t> (audioIn[c]), scratch[c].data());
        }
        for (size_t c = 0; c < keyIn.size(); ++c)
        {
            float* data = nullptr;
            if (key != nullptr)
            {
                // A mono key feeds every key port.
                const int channel = juce::jmin (static_cast<int> (c), key->getNumChannels() - 1);
                data = keyScratch[c].data();
                std::memcpy (data, key->getReadPointer (channel, start), bytes);
            }
            // Without a key, data stays null and the key port is connected to nullptr.
            lilv_instance_connect_port (instance, static_cast<uint32_t> (keyIn[c]), data);
        }
        for (size_t c = 0; c < audioOut.size(); ++c)
            lilv_instance_connect_port (instance, static_cast<uint32_t> (audioOut[c]), outScratch[c].data());
        // Called before every run, so the output header is set back to a Chunk of full capacity
        // whatever the previous run left there.
        connectEventPorts();
        lilv_instance_run (instance, static_cast<uint32_t> (n));
        for (size_t c = 0; c < audioOut.size(); ++c)
            std::memcpy (buffer.getWritePointer (static_cast<int> (c), start), outScratch[c].data(), bytes);
    }
}

const void* Instance::portValue (const char* symbol, void* self, uint32_t* size, uint32_t* type)
{
    // Called by lilv while capturing state, once for each port symbol it asks about; self is the
    // Instance that saveState passes as user data.
    auto& me = *static_cast<Instance*> (self);
    const int i = me.index (symbol);
    if (i < 0)
        return nullptr;
    *size = sizeof (float);
    *type = me.world.urids.map (LV2_ATOM__Float);
    // Each value is reported as a 32-bit float atom that points straight into controls.
    return &me.controls[static_cast<size_t> (i)];
}

void Instance::setPortValue (const char* symbol, void* self, const void* value, uint32_t size, uint32_t type)
{
    auto& me = *static_cast<Instance*> (self);
    const int i = me.index (symbol);
    // Unknown symbols and values of any other size or type are dropped.
    if (i >= 0 && size == sizeof (float) && type == me.world.urids.map (LV2_ATOM__Float))
        std::memcpy (&me.controls[static_cast<size_t> (i)], value, sizeof (float));
}

std::string Instance::saveState()
{
    auto& urids = world.urids;
    // Port values come in through portValue; the flags mark the state as plain data that may be
    // moved between machines.
    LilvState* state = lilv_state_new_from_instance (world.plugin, instance, &urids.mapFeature, nullptr, nullptr, nullptr,
                                                     nullptr, portValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    if (state == nullptr)
        return {};
    char* text = lilv_state_to_string (world.world, &urids.mapFeature, &urids.unmapFeature, state, "urn:test:session", nullptr);
    // A failed serialisation gives an empty string, just like a failed capture.
    std::string result = text != nullptr ? text : "";
    lilv_free (text);
    lilv_state_free (state);
    return result;
}

bool Instance::restoreState (const std::string& text, bool withPorts)
{
    LilvState* state = lilv_state_new_from_string (world.world, &world.urids.mapFeature, text.c_str());
    if (state == nullptr)
        return false;
    // With withPorts false lilv gets no port setter, so only the plug-in's own state is restored
    // and controls keep their current values.
    lilv_state_restore (state, instance, withPorts ? setPortValue : nullptr, this, 0, nullptr);
    lilv_state_free (state);
    return true;
}

bool Instance::applyPreset (const std::string& label)
{
    LilvNode* presetClass = world.node (LV2_PRESETS__Preset);
    // Every preset related to the plug-in is examined, not only the first match.
    LilvNodes* presets = lilv_plugin_get_related (world.plugin, presetClass);
    LilvNode* labelPredicate = world.node ("http://www.w3.org/2000/01/rdf-schema#label");
    bool applied = false;
    LILV_FOREACH (nodes, i, presets)
    {
        const LilvNode* preset = lilv_nodes_get (presets, i);
        // A preset's label is kept in the preset's own resource, so that resource is loaded before
        // its labels are queried.
        lilv_world_load_resource (world.world, preset);
        LilvNodes* labels = lilv_world_find_nodes (world.world, preset, labelPredicate, nullptr);
        // Only the first rdfs:label is compared, and it must match exactly.
        const bool match = labels != nullptr && lilv_nodes_size (labels) > 0
                           && label == lilv_node_as_string (lilv_nodes_get_first (labels));
        lilv_nodes_free (labels);
        if (! match)
            continue;
        // Every preset with this label is applied in turn, so with duplicates the last one's
        // values remain; the result is true if at least one was applied.
        if (LilvState* state = lilv_state_new_from_world (world.world, &world.urids.mapFeature, preset))
        {
            lilv_state_restore (state, instance, setPortValue, this, 0, nullptr);
            lilv_state_free (state);
            applied = true;
        }
    }
    lilv_node_free (labelPredicate);
    lilv_nodes_free (presets);
    lilv_node_free (presetClass);
    return applied;
}
} // namespace Lv2Test
