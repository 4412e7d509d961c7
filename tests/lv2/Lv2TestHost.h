#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// A small LV2 host on lilv, as DAWs and lilv's own tools load plug-ins: the bundle is copied into
// ~/.lv2 of the test's temporary HOME and found through lilv's default search path.
namespace Lv2Test
{
// The host's URI map (shared by every instance, as in a DAW session).
class UridMap
{
public:
    UridMap();
    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid);

    LV2_URID_Map mapFeature {};
    LV2_URID_Unmap unmapFeature {};

private:
    std::mutex mutex;
    std::unordered_map<std::string, LV2_URID> ids;
    std::vector<std::unique_ptr<std::string>> uris;
};

// The world with the installed plug-in (loaded once per test program).
struct World
{
    static World& get();

    LilvNode* node (const char* uri) const; // caller frees
    const LilvPort* port (const char* symbol) const;

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
    std::string error;

private:
    World();
};

// What the host offers besides the audio: everything a DAW gives (URID map, options with the
// block lengths, bounded block length), or nothing at all (as lv2apply).
enum class Features { all, none };

class Instance
{
public:
    Instance (double sampleRate, Features features, int maxBlockSize = 512);
    ~Instance();
    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool ok() const noexcept { return instance != nullptr; }
    void set (const char* symbol, float value);
    float get (const char* symbol) const;
    float latency() const { return get ("latency"); }

    // Runs the buffer through in place, in blocks of at most blockSize frames. The key ports
    // (lv2:isSideChain) get the key's channels (a key at least as long as the buffer), or are
    // left unconnected (null) without one.
    void process (juce::AudioBuffer<float>& buffer, int blockSize, const juce::AudioBuffer<float>* key = nullptr);

    // The state as a session file holds it (lilv's Turtle text), and its restoration.
    std::string saveState();
    // withPorts false: only the plug-in's own state, as a host restoring a chunk does.
    bool restoreState (const std::string& text, bool withPorts = true);
    // A preset of the bundle, found by its label, applied through lilv.
    bool applyPreset (const std::string& label);

    LilvInstance* lilvInstance() const noexcept { return instance; }

    std::vector<float> controls; // by port index

private:
    int index (const char* symbol) const;
    void connectEventPorts();
    static const void* portValue (const char* symbol, void* self, uint32_t* size, uint32_t* type);
    static void setPortValue (const char* symbol, void* self, const void* value, uint32_t size, uint32_t type);

    World& world;
    Features features;
    int maxBlock;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureStore;
    std::vector<const LV2_Feature*> featureList;
    int32_t blockLengths[2] {};
    float sampleRateValue = 0.0f;
    LilvInstance* instance = nullptr;
    std::vector<int> audioIn, keyIn, audioOut; // port indices: main inputs, key inputs, outputs
    std::vector<std::vector<float>> scratch;
    std::vector<uint64_t> eventIn, eventOut; // atom sequences, 8-byte aligned
};

} // namespace Lv2Test
