#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "HostOptions.h"
#include "InputScript.h"
#include "StartHook.h"

class ScreenTrace;
class SdlRenderer;
class MixerAudioBackend;

// The desktop host: sets the engine up over the content pack and the writable folder, creates the
// application through the start hook, launches it, and drives its frames, in a window or headless,
// until the game ends, the window closes, the time or frame limit is reached, or a stop is
// requested. Then it writes the screenshot, if one was asked for, and shuts the game down.
//
// The frames: in a window, at the director's frame interval, each stepped by the time that really
// passed (the director cuts long gaps); headless, each stepped by exactly the frame interval, at
// that pace or, with --fast, back to back. Game time is the sum of the steps; scripted input and
// --seconds count in it. A --fast run keeps background work in step with game time: before each
// frame the simulated device delivers every report it still has queued (its delays cut short), and
// after each frame the engine's background loading finishes.
class HostProgram {
public:
    using ApplicationFactory = std::function<StartedApplication()>;

    HostProgram(HostOptions options, std::ostream& out, std::ostream& errors,
                ApplicationFactory factory = createApplication);
    ~HostProgram();
    HostProgram(const HostProgram&) = delete;
    HostProgram& operator=(const HostProgram&) = delete;

    // 0 when the game ran and ended normally; 1 when it could not start (content pack, writable
    // folder, launch) or the screenshot could not be written; 2 for a script that cannot be read.
    int run();

    // From a signal handler too: the loop ends after the frame under way.
    static void requestStop();

    long long getFramesRun() const { return _frames; }
    double getGameTime() const { return _gameTime; }
    bool isRunningGameLibrary() const { return _fromGameLibrary; }
    bool isHeadless() const { return _options.headless; }

    // The language code of the user's locale ("vi" of "vi_VN.UTF-8"), or "" when it names none.
    static std::string languageFromEnvironment();

private:
    bool prepareFolders();
    void prepareEngine();
    bool openWindow();
    void closeWindow();
    void pumpWindowEvents();
    void runFrames();
    bool isDone() const;
    bool writeScreenshot();
    void shutDown();

    HostOptions _options;
    std::ostream& _out;
    std::ostream& _errors;
    ApplicationFactory _factory;
    std::optional<InputScript> _script;
    std::unique_ptr<ScreenTrace> _trace;
    std::unique_ptr<engine::Application> _application;
    std::shared_ptr<MixerAudioBackend> _audio;
    bool _fromGameLibrary = false;
    std::string _fallbackFont;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _windowRenderer = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
    bool _mouseDown = false;
    bool _minimized = false;
    bool _closeRequested = false;

    long long _frames = 0;
    double _gameTime = 0.0;
};
