#include "Lv2Signals.h"
#include "Lv2TestHost.h"

#include "parameters/ParameterTable.h"

#include <gtest/gtest.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <map>
#include <thread>

using namespace Lv2Test;

namespace
{
// The host side of the plug-in's editor: what the editor writes lands in the host's ports.
struct HostPorts
{
    Instance* plugin = nullptr;
    std::map<uint32_t, int> writes;

    static void write (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* data)
    {
        auto& self = *static_cast<HostPorts*> (controller);
        if (protocol != 0 || size != sizeof (float) || port >= self.plugin->controls.size())
            return;
        self.plugin->controls[port] = *static_cast<const float*> (data);
        ++self.writes[port];
    }
};

// A host's toolkit keeps an X error from ending the process (Xlib's own handler exits), as GTK
// and Qt do; plug-ins leave the handler to the host.
int xErrors = 0;
int countXError (Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

uint32_t portIndex (const char* symbol)
{
    auto& world = World::get();
    return lilv_port_get_index (world.plugin, world.port (symbol));
}
} // namespace

// With the plug-in's editor open, a change made inside the plug-in (here a restored state that
// carries no port values, as a preset bar or a host's chunk restore would) reaches the host's
// control ports; ports whose values did not change are left alone.
TEST (Lv2Editor, ChangesInsideThePluginReachTheHostsPorts)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command provides one)";
    auto& world = World::get();
    ASSERT_NE (world.plugin, nullptr) << world.error;

    Instance source (48000.0, Features::all);
    source.set ("TARGET", -25.0f);
    source.set ("DETMODE", 2.0f);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    source.process (block, 512);
    const auto changedState = source.saveState();

    Instance plugin (48000.0, Features::all);
    ASSERT_TRUE (plugin.ok());
    plugin.process (block, 512);

    LilvUIs* uis = lilv_plugin_get_uis (world.plugin);
    ASSERT_EQ (lilv_uis_size (uis), 1u);
    const LilvUI* ui = lilv_uis_get (uis, lilv_uis_begin (uis));
    char* binary = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (ui)), nullptr);
    char* bundle = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_bundle_uri (ui)), nullptr);
    void* library = dlopen (binary, RTLD_NOW);
    ASSERT_NE (library, nullptr) << dlerror();
    auto* descriptorFunction = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
    ASSERT_NE (descriptorFunction, nullptr);
    const LV2UI_Descriptor* descriptor = descriptorFunction (0);
    ASSERT_NE (descriptor, nullptr);

    XSetErrorHandler (countXError);
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const Window parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1000, 750, 0, 0, 0);
    XMapWindow (display, parent);
    XFlush (display);

    HostPorts host;
    host.plugin = &plugin;
    const LV2_Feature mapFeature { LV2_URID__map, &world.urids.mapFeature };
    const LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parent) };
    const LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (plugin.lilvInstance()) };
    const LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &parentFeature, &instanceFeature, &idleFeature, nullptr };
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle editor = descriptor->instantiate (descriptor, lilv_node_as_uri (lilv_plugin_get_uri (world.plugin)), bundle,
                                                   HostPorts::write, &host, &widget, features);
    ASSERT_NE (editor, nullptr);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
    ASSERT_NE (idle, nullptr);

    // The host tells the editor what its ports hold, then the editor settles.
    for (const auto& spec : Parameters::table)
        descriptor->port_event (editor, portIndex (spec.id), sizeof (float), 0, &plugin.controls[portIndex (spec.id)]);
    for (int i = 0; i < 10; ++i)
    {
        idle->idle (editor);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    const auto writesBefore = host.writes.size();

    ASSERT_TRUE (plugin.restoreState (changedState, false));
    for (int i = 0; i < 100 && ! juce::exactlyEqual (plugin.get ("DETMODE"), 2.0f); ++i)
    {
        plugin.process (block, 512);
        idle->idle (editor);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    EXPECT_EQ (writesBefore, 0u);
    EXPECT_EQ (plugin.get ("TARGET"), -25.0f);
    EXPECT_EQ (plugin.get ("DETMODE"), 2.0f);
    for (const auto& [port, count] : host.writes)
        EXPECT_TRUE (port == portIndex ("TARGET") || port == portIndex ("DETMODE")) << "port " << port << " written";

    descriptor->cleanup (editor);
    XDestroyWindow (display, parent);
    XCloseDisplay (display);
    lilv_free (binary);
    lilv_free (bundle);
    lilv_uis_free (uis);
}
