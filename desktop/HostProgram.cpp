#include "HostProgram.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "MixerAudioBackend.h"
#include "ScreenTrace.h"
#include "SdlRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "sdk/java/JavaSimulation.h"

namespace fs = std::filesystem;
using engine::Director;
using engine::EventKeyboard;

namespace {

// The name the host gives the view it makes before the launch (the launch keeps a view it finds).
constexpr const char* kWindowName = "Sorvath 2";
std::atomic<bool> stopRequested{false};

using Clock = std::chrono::steady_clock;

std::optional<EventKeyboard::KeyCode> keyOf(SDL_Keycode key) {
    using Code = EventKeyboard::KeyCode;
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Code::KEY_BACK;
        case SDLK_RETURN:
            return Code::KEY_ENTER;
        case SDLK_SPACE:
            return Code::KEY_SPACE;
        case SDLK_LEFT:
            return Code::KEY_LEFT_ARROW;
        case SDLK_RIGHT:
            return Code::KEY_RIGHT_ARROW;
        case SDLK_UP:
            return Code::KEY_UP_ARROW;
        case SDLK_DOWN:
            return Code::KEY_DOWN_ARROW;
        case SDLK_PAUSE:
            return Code::KEY_PAUSE;
        default:
            return std::nullopt;
    }
}

}  // namespace

HostProgram::HostProgram(HostOptions options, std::ostream& out, std::ostream& errors,
                         ApplicationFactory factory)
    : _options(std::move(options)), _out(out), _errors(errors), _factory(std::move(factory)) {}

HostProgram::~HostProgram() {
    shutDown();
}

void HostProgram::requestStop() {
    stopRequested.store(true);
}

std::string HostProgram::languageFromEnvironment() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !value[0]) continue;
        const std::string text = value;
        const bool twoLetters = text.size() >= 2 && std::islower(static_cast<unsigned char>(text[0])) &&
                                std::islower(static_cast<unsigned char>(text[1])) &&
                                (text.size() == 2 || !std::isalpha(static_cast<unsigned char>(text[2])));
        // "C" and "POSIX" name no language; the next variable may.
        if (twoLetters) return text.substr(0, 2);
    }
    return "";
}

int HostProgram::run() {
    stopRequested.store(false);
    // 1. Input script, content pack and writable folder.
    if (!_options.scriptFile.empty()) {
        std::string error;
        _script = InputScript::load(_options.scriptFile, error);
        if (!_script) {
            _errors << "sorvath: " << error << "\n";
            return 2;
        }
    }
    if (!prepareFolders()) return 1;

    // 2. The engine, the simulated device, the trace, sound.
    prepareEngine();
    if (!_options.headless && !openWindow()) {
        _errors << "sorvath: no window can be opened (" << SDL_GetError() << "): running headless\n";
        _options.headless = true;
    }
    // The trace hears each sound started, over the window's mixer or the headless recording.
    if (_trace) {
        std::shared_ptr<engine::AudioBackend> sound = _audio;
        if (!sound) sound = std::make_shared<engine::RecordingAudioBackend>();
        engine::AudioEngine::setBackend(_trace->traceSounds(std::move(sound)));
    }

    // 3. The application, through the start hook, and its launch.
    StartedApplication started = _factory();
    _application = std::move(started.application);
    _fromGameLibrary = started.fromGameLibrary;
    if (!_application) {
        _errors << "sorvath: the game library's start hook made no application\n";
        return 1;
    }
    if (!_fromGameLibrary)
        _errors << "sorvath: the game library exports no start hook yet; running the host's stand-in\n";
    if (!_application->run()) {
        _errors << "sorvath: the game's launch failed\n";
        return 1;
    }
    if (_window) {
        const engine::View* view = Director::getInstance()->getOpenGLView();
        if (view && !view->getViewName().empty()) SDL_SetWindowTitle(_window, view->getViewName().c_str());
    }

    // 4. Frames, then the picture of the last one.
    runFrames();
    const bool screenshotWritten = _options.screenshotFile.empty() || writeScreenshot();
    shutDown();
    return screenshotWritten ? 0 : 1;
}

bool HostProgram::prepareFolders() {
    std::error_code ec;
    if (!fs::is_directory(_options.assetsFolder, ec)) {
        _errors << "sorvath: no content pack at " << _options.assetsFolder
                << " (build the project, or give one with --assets)\n";
        return false;
    }
    fs::create_directories(_options.dataFolder, ec);
    if (!fs::is_directory(_options.dataFolder, ec)) {
        _errors << "sorvath: the writable folder " << _options.dataFolder << " cannot be made\n";
        return false;
    }
    return true;
}

void HostProgram::prepareEngine() {
    engine::engine_thread::setCurrentAsEngineThread();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(fs::absolute(_options.assetsFolder).string());
    files.setWritablePath(fs::absolute(_options.dataFolder).string());
    sdk::java::JavaSimulation::getInstance().loadConfigFromWritableFolder();
    if (_options.seed) engine::RandomEngine::getInstance().seed(*_options.seed);
    const std::string language = languageFromEnvironment();
    if (!language.empty()) engine::Application::setCurrentLanguageCode(language);

    // The drawing surface exists before the launch, as on the device.
    Director* director = Director::getInstance();
    director->setOpenGLView(engine::View::create(
        kWindowName, engine::Size(static_cast<float>(_options.width), static_cast<float>(_options.height))));

    if (_options.trace) {
        _trace = std::make_unique<ScreenTrace>(_out);
        _trace->attach();
    }
    // Images and fonts decode without a display, for screenshots of headless runs too.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();
    _fallbackFont = SdlRenderer::findFallbackFont();
}

bool HostProgram::openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    _window = SDL_CreateWindow(kWindowName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.width,
                               _options.height, SDL_WINDOW_SHOWN);
    if (!_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    _windowRenderer = SDL_CreateRenderer(_window, -1, 0);
    if (!_windowRenderer) _windowRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_windowRenderer) {
        closeWindow();
        return false;
    }
    _renderer = std::make_unique<SdlRenderer>(_windowRenderer, _fallbackFont);
    Director::getInstance()->setRenderer(_renderer.get());
    // Sound only with a window: a headless run has no one to hear it.
    _audio = std::make_shared<MixerAudioBackend>();
    engine::AudioEngine::setBackend(_audio);
    return true;
}

void HostProgram::closeWindow() {
    if (Director* director = Director::getInstanceIfAlive()) {
        if (director->getRenderer() == _renderer.get()) director->setRenderer(nullptr);
    }
    _renderer.reset();
    if (_windowRenderer) SDL_DestroyRenderer(_windowRenderer);
    if (_window) SDL_DestroyWindow(_window);
    _windowRenderer = nullptr;
    _window = nullptr;
}

void HostProgram::pumpWindowEvents() {
    if (!_window) return;
    engine::View* view = Director::getInstance()->getOpenGLView();
    engine::EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Window points to frame points, should the window manager have resized the window.
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    auto framePoint = [&](int x, int y) {
        const float kx = windowWidth > 0 ? static_cast<float>(_options.width) / windowWidth : 1.0f;
        const float ky = windowHeight > 0 ? static_cast<float>(_options.height) / windowHeight : 1.0f;
        return engine::Vec2(x * kx, y * ky);
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                _closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) _closeRequested = true;
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !_minimized) {
                    _minimized = true;
                    _application->applicationDidEnterBackground();
                }
                if (event.window.event == SDL_WINDOWEVENT_RESTORED && _minimized) {
                    _minimized = false;
                    _application->applicationWillEnterForeground();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && view) {
                    _mouseDown = true;
                    view->handleTouchBegan(0, framePoint(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (_mouseDown && view) view->handleTouchMoved(0, framePoint(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && _mouseDown && view) {
                    _mouseDown = false;
                    view->handleTouchEnded(0, framePoint(event.button.x, event.button.y));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (event.key.repeat) break;
                if (const auto code = keyOf(event.key.keysym.sym)) {
                    dispatcher->dispatchKeyboardEvent(*code, event.type == SDL_KEYDOWN);
                }
                break;
            default:
                break;
        }
    }
}

bool HostProgram::isDone() const {
    Director* director = Director::getInstance();
    const engine::View* view = director->getOpenGLView();
    if (stopRequested.load() || _closeRequested || director->isEnded()) return true;
    if (view && view->windowShouldClose()) return true;
    if (_options.frames >= 0 && _frames >= _options.frames) return true;
    // Game time is a sum of steps: a hair short of the limit counts as there.
    return _options.seconds >= 0.0 && _gameTime + 1e-6 >= _options.seconds;
}

void HostProgram::runFrames() {
    Director* director = Director::getInstance();
    Clock::time_point previous = Clock::now();
    bool first = true;
    while (!isDone()) {
        const Clock::time_point frameStart = Clock::now();
        const double interval = director->getAnimationInterval();
        double dt = interval;
        if (!_options.headless && !first) dt = std::chrono::duration<double>(frameStart - previous).count();
        first = false;
        previous = frameStart;
        dt = std::min(dt, static_cast<double>(Director::kMaxFrameDelta));

        pumpWindowEvents();
        if (_options.headless && _options.fast) {
            // Game time runs ahead of the wall clock here: whatever the simulated device has still
            // to report (an ad loaded, an ad closed) is reported now, its delay cut short, so its
            // hand-off reaches the game in this frame and a scripted run never races an ad load.
            sdk::java::JavaSimulation::getInstance().flush();
        }
        if (_script && director->getOpenGLView()) {
            _script->deliver(_gameTime, *director->getOpenGLView(), *director->getEventDispatcher());
        }
        director->tick(static_cast<float>(dt));
        _gameTime += dt;
        ++_frames;
        if (_windowRenderer) SDL_RenderPresent(_windowRenderer);

        if (_options.headless && _options.fast) {
            // Game time runs ahead of the wall clock here; background loading keeps pace with it
            // so a fast run sees the same screens as a real-time one.
            director->getTaskPool()->waitUntilIdle();
            continue;
        }
        const auto deadline =
            frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        std::this_thread::sleep_until(deadline);
    }
}

bool HostProgram::writeScreenshot() {
    // Drawn again by the software renderer over a surface: no display is needed, and the picture
    // is the frame size whatever the window became.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, _options.width, _options.height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* software = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    bool written = false;
    if (software) {
        {
            SdlRenderer renderer(software, _fallbackFont);
            Director::getInstance()->drawScene(&renderer);
        }
        SDL_RenderPresent(software);
        written = IMG_SavePNG(surface, _options.screenshotFile.c_str()) == 0;
        SDL_DestroyRenderer(software);
    }
    if (surface) SDL_FreeSurface(surface);
    if (!written) _errors << "sorvath: the screenshot " << _options.screenshotFile << " cannot be written\n";
    return written;
}

void HostProgram::shutDown() {
    if (_trace) _trace->detach();
    // 1. The game stops: no more reports from the simulated device, the scene leaves, sound ends.
    sdk::java::JavaSimulation::getInstance().reset();
    if (Director* director = Director::getInstanceIfAlive()) {
        if (_application && !director->isEnded()) {
            director->end();
            director->tick(0.0f);
        }
        director->setRenderer(nullptr);
    }
    if (_application) engine::AudioEngine::end();
    _application.reset();
    // 2. The host's own resources.
    if (_audio || _trace) {
        engine::AudioEngine::setBackend(nullptr);
        _audio.reset();
    }
    closeWindow();
    _trace.reset();
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}
