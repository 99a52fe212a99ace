#pragma once

#include "engine/platform/Application.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

// The host's own application, run only while the game library exports no start hook, so that the
// host can be built, run and tried end to end before the game's launch exists. It is no part of
// the game: two small screens, "HostStart" (a title and a button) and "HostShapes" (the kinds of
// drawing the host backs), reported through the same screen-change event the game's screen stack
// sends. Tapping the button goes to the second screen; the back key goes back, and on the first
// screen ends the run.
class StandInApplication : public engine::Application {
public:
    static constexpr const char* kStartScreen = "HostStart";
    static constexpr const char* kShapesScreen = "HostShapes";
    static constexpr const char* kFont = "arial-bold.ttf";

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    void show(engine::Node* screen);
    engine::Node* makeStartScreen();
    engine::Node* makeShapesScreen();

    engine::Scene* _scene = nullptr;  // the running scene, kept alive by the director
    engine::Node* _screen = nullptr;  // the screen shown, a child of the scene
};
