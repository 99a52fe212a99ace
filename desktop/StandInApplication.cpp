/*
 * Runs a two-screen demo on the engine. Launching prepares the view, the font path and one lasting
 * scene, and show() then swaps the current screen node inside that scene. The start screen's
 * button leads to the shapes screen, whose back key leads to a newly built start screen; back on
 * the start screen ends the director. Each screen ties its listeners to its own nodes by scene
 * graph priority.
 */
#include "StandInApplication.h"

#include "ScreenTrace.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

// Some positions are literals worked out from this size, such as x = 640 for the shapes screen's
// heading, so a change here must be carried over to them.
constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 720.0f;

Label* makeLabel(const std::string& text, float size, const Vec2& position) {
    Label* label = Label::createWithTTF(text, StandInApplication::kFont, size);
    label->setPosition(position);
    label->enableOutline(Color4B(20, 24, 40, 255), 2);
    return label;
}

}  // namespace

// A view that is already set is kept. The scene has to exist before show(), which adds the screen
// to it.
bool StandInApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) director->setOpenGLView(View::create("Sorvath 2"));
    // SHOW_ALL keeps the whole design area visible at one scale: a 1920x1200 frame gets min(1.5,
    // 1.67) = 1.5, leaving 60-pixel bars above and below.
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                       ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(1.0 / 60.0);
    FileUtils::getInstance().addSearchPath("fonts");

    _scene = Scene::create();
    director->runWithScene(_scene);
    show(makeStartScreen());
    return true;
}

void StandInApplication::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}
void StandInApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

// The first call has no earlier screen to remove. The event goes out last, so its listeners find
// the new screen already in the scene.
void StandInApplication::show(Node* screen) {
    if (_screen) _screen->removeFromParent();
    _screen = screen;
    _scene->addChild(screen);
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(ScreenTrace::kScreenChangedEvent,
                                                                       screen);
}

Node* StandInApplication::makeStartScreen() {
    LayerColor* screen = LayerColor::create(Color4B(36, 44, 72, 255), kDesignWidth, kDesignHeight);
    screen->setName(kStartScreen);
    screen->addChild(makeLabel("Sorvath", 72, Vec2(kDesignWidth / 2, 520)));
    Label* note =
        makeLabel("The game library exports no start hook yet: this is the desktop host's stand-in.", 24,
                  Vec2(kDesignWidth / 2, 420));
    screen->addChild(note);

    LayerColor* button = LayerColor::create(Color4B(230, 160, 40, 255), 320, 96);
    // Half the button's width is taken off to centre it: it spans x 480 to 800. The title's (160,
    // 48) is the middle in the button's own space.
    button->setPosition(Vec2(kDesignWidth / 2 - 160, 200));
    Label* title = makeLabel("Shapes", 36, Vec2(160, 48));
    button->addChild(title);
    screen->addChild(button);

    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    // The bounding box is in the parent's space, so the touch is converted to that space first.
    // Returning false leaves the touch to other listeners.
    touch->onTouchBegan = [button](Touch* t, Event*) {
        return button->getBoundingBox().containsPoint(
            button->getParent()->convertToNodeSpace(t->getLocation()));
    };
    touch->onTouchEnded = [this, button](Touch* t, Event*) {
        // Tested again so that a finger that slides off before lifting does not press the button.
        if (button->getBoundingBox().containsPoint(
                button->getParent()->convertToNodeSpace(t->getLocation()))) {
            show(makeShapesScreen());
        }
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, button);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](EventKeyboard::KeyCode code, Event*) {
        if (code == EventKeyboard::KeyCode::KEY_BACK) Director::getInstance()->end();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, screen);
    return screen;
}

Node* StandInApplication::makeShapesScreen() {
    LayerColor* screen = LayerColor::create(Color4B(24, 60, 48, 255), kDesignWidth, kDesignHeight);
    screen->setName(kShapesScreen);
    screen->addChild(
        makeLabel("Colour layers, draw nodes and text; the back key returns", 28, Vec2(640, 660)));

    DrawNode* shapes = DrawNode::create(2.0f);
    shapes->drawSolidCircle(Vec2(240, 360), 110, 0, 48, Color4F(0.95f, 0.45f, 0.3f, 1));
    shapes->drawCircle(Vec2(240, 360), 130, 0, 48, false, Color4F::WHITE);
    // Each edge skips one neighbouring corner, so closing the path gives a five-pointed star.
    const std::vector<Vec2> star{{560, 250}, {640, 470}, {720, 250}, {520, 390}, {760, 390}};
    shapes->drawPoly(star.data(), static_cast<unsigned>(star.size()), true, Color4F(1, 0.9f, 0.3f, 1));
    shapes->drawSolidRect(Vec2(900, 250), Vec2(1120, 470), Color4F(0.3f, 0.6f, 0.95f, 0.8f));
    shapes->drawSegment(Vec2(880, 200), Vec2(1140, 520), 6, Color4F(1, 1, 1, 0.9f));
    screen->addChild(shapes);

    LayerColor* tinted = LayerColor::create(Color4B(255, 255, 255, 90), 300, 80);
    tinted->setPosition(Vec2(490, 90));
    tinted->setRotation(-8);
    screen->addChild(tinted);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event* event) {
        if (code != EventKeyboard::KeyCode::KEY_BACK) return;
        // Keeps this key release from reaching further listeners.
        event->stopPropagation();
        // Replaced on the next frame: this listener belongs to the screen being removed.
        Director::runOnEngineThread([this] { show(makeStartScreen()); });
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, screen);
    return screen;
}
