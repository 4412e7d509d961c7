// The standalone app: the framework's standalone window and audio handling, with the settings
// kept under the XDG config folder and saved however the app is ended: the window's close
// button, a quit from the desktop, SIGTERM or SIGHUP (a session logout, a service manager),
// SIGINT (Ctrl-C), or the X server going away with the session. The input is heard or muted as
// InputMute.h tells.

#include "InputMute.h"
#include "StandaloneSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <csignal>
#include <cstdio>

// From Xlib, declared here rather than included: its macros (None, Bool, Status) clash with the
// framework's names.
extern "C"
{
typedef struct _XDisplay Display;
typedef int (*XIOErrorHandler) (Display*);
XIOErrorHandler XSetIOErrorHandler (XIOErrorHandler);
}

namespace
{
volatile std::sig_atomic_t quitSignal = 0;
void onQuitSignal (int signal) { quitSignal = signal; }

XIOErrorHandler frameworkIOErrorHandler = nullptr;
std::function<void()> saveNow;

// The X server is gone (the session ended): Xlib exits the process once this returns, so save
// here, then let the framework's handler stop its loop.
int onDisplayLost (Display* display)
{
    if (saveNow)
        saveNow();
    return frameworkIOErrorHandler != nullptr ? frameworkIOErrorHandler (display) : 0;
}

class VantorelStandaloneApp final : public juce::JUCEApplication, private juce::Timer
{
public:
    VantorelStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = JucePlugin_Name;
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = StandaloneSettings::folder().getFullPathName(); // absolute: used as it is
        options.millisecondsBeforeSaving = 1000;
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        const auto arguments = getCommandLineParameterArray();
        if (arguments.contains ("--help") || arguments.contains ("-h"))
        {
            std::printf ("usage: %s [%s | %s]\n"
                         "  %s    hear the input (saved; the default on JACK)\n"
                         "  %s      mute the input (saved; the default on a sound card)\n",
                         getApplicationName().toRawUTF8(), InputMute::unmuteOption, InputMute::muteOption,
                         InputMute::unmuteOption, InputMute::muteOption);
            quit();
            return;
        }
        inputMuteChoice = InputMute::fromCommandLine (arguments);

        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        for (int s : { SIGTERM, SIGHUP, SIGINT })
            sigaction (s, &action, nullptr);

        if (! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            window = std::make_unique<juce::StandaloneFilterWindow> (
                getApplicationName(), juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                makeHolder());
            window->setVisible (true);
            frameworkIOErrorHandler = XSetIOErrorHandler (onDisplayLost);
        }
        else
            headless = makeHolder(); // no display: audio only
        saveNow = [this] { save(); };
        startTimer (100);
    }

    void shutdown() override
    {
        stopTimer();
        save();
        saveNow = nullptr;
        headless = nullptr;
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        save();
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100, [] { if (auto* app = JUCEApplicationBase::getInstance()) app->systemRequestedQuit(); });
        else
            quit();
    }

private:
    std::unique_ptr<juce::StandalonePluginHolder> makeHolder()
    {
        // The framework saves its mute setting with the device setup: if it is missing, nobody
        // has chosen yet.
        const bool muteSaved = properties.getUserSettings()->containsKey ("shouldMuteInput");
        auto made = std::make_unique<juce::StandalonePluginHolder> (properties.getUserSettings(), false, juce::String(), nullptr,
                                                                    juce::Array<juce::StandalonePluginHolder::PluginInOuts>(), false);
        if (inputMuteChoice.has_value())
            made->getMuteInputValue() = *inputMuteChoice;
        else if (! muteSaved)
            made->getMuteInputValue() = InputMute::mutedByDefault (made->deviceManager.getCurrentAudioDeviceType());
        return made;
    }

    juce::StandalonePluginHolder* holder() const
    {
        return window != nullptr ? window->pluginHolder.get() : headless.get();
    }

    // The plug-in's state and the device setup, written to disk now.
    void save()
    {
        if (auto* h = holder())
        {
            h->savePluginState();
            h->saveAudioDeviceState();
        }
        properties.saveIfNeeded();
    }

    void timerCallback() override
    {
        if (quitSignal != 0)
        {
            quitSignal = 0;
            systemRequestedQuit();
        }
    }

    juce::ApplicationProperties properties;
    std::optional<bool> inputMuteChoice; // from the command line
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<juce::StandalonePluginHolder> headless;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new VantorelStandaloneApp(); }
