/*
 * Parses small input scripts and checks what they deliver to the engine's event dispatcher, frame
 * by frame. A Recorder listens for touches and keys and turns each event into a line of text, and
 * play() steps a script through frames of 0.1 seconds, collecting those lines per frame. Index n
 * of the result is therefore the time n / 10. The recorder registers with the director's
 * dispatcher, so a test creates its TestEngine first.
 */
#include "InputScript.h"

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "tests/support/TestEngine.h"

using engine::Director;
using engine::EventKeyboard;

namespace {

// Everything the dispatcher delivers, as "began 1 640,360" (touch id, screen point) and "key 6 down".
class Recorder {
public:
    // The listeners capture this object, so it has to stay alive and in place for as long as
    // events are delivered.
    Recorder() {
        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            record("began", t);
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) { record("moved", t); };
        touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) { record("ended", t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touches, -1);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](EventKeyboard::KeyCode code, engine::Event*) {
            log.push_back("key " + std::to_string(static_cast<int>(code)) + " down");
        };
        keys->onKeyReleased = [this](EventKeyboard::KeyCode code, engine::Event*) {
            log.push_back("key " + std::to_string(static_cast<int>(code)) + " up");
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
    }

    std::vector<std::string> log;

private:
    void record(const char* what, engine::Touch* touch) {
        // Checked in view coordinates, the ones that scripts are written in. Rounding keeps small
        // errors of the conversion out of the text.
        const engine::Vec2 p = touch->getLocationInView();
        log.push_back(std::string(what) + " " + std::to_string(touch->getId()) + " " +
                      std::to_string(static_cast<int>(std::lround(p.x))) + "," +
                      std::to_string(static_cast<int>(std::lround(p.y))));
    }
};

// A parse error fails the test but does not stop it; the empty script returned instead keeps the
// caller from dereferencing nothing.
InputScript parsed(const std::string& text) {
    std::string error;
    auto script = InputScript::parse(text, error);
    EXPECT_TRUE(script) << error;
    return script ? *script : InputScript();
}

// Delivers at the start of each frame of 0.1 s from 0 to `until` and returns what arrived by frame.
std::vector<std::vector<std::string>> play(InputScript& script, Recorder& recorder, double until) {
    std::vector<std::vector<std::string>> frames;
    // Times are multiplied, not summed, so that errors do not build up. The small allowance keeps
    // the last frame when the product comes out just above `until`, as 3 * 0.1 does for 0.3.
    for (int frame = 0; frame * 0.1 <= until + 1e-9; ++frame) {
        recorder.log.clear();
        script.deliver(frame * 0.1, *Director::getInstance()->getOpenGLView(),
                       *Director::getInstance()->getEventDispatcher());
        frames.push_back(recorder.log);
    }
    return frames;
}

}  // namespace

TEST(InputScript, MistakesNameTheirLine) {
    struct Case {
        const char* text;
        const char* errorPart;
    };
    const Case cases[] = {
        {"1 tap 10 10\n2 tap 10\n", "line 2: tap wants a point"},
        {"tap 10 10\n", "line 1: expected a time"},
        {"-1 tap 10 10\n", "line 1: expected a time"},
        {"1 key home\n", "line 1: key wants one of back"},
        {"1 key\n", "line 1: key wants"},
        {"1 drag 0 0 10 10\n", "line 1: drag wants two points and a duration"},
        {"1 drag 0 0 10 10 -0.5\n", "line 1: drag wants"},
        {"# fine\n\n1 swipe 0 0\n", "line 3: unknown event \"swipe\""},
        {"1 tap 1e400 0\n", "line 1: tap wants"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(InputScript, ATapLiftsOnTheNextFrameAndAKeyIsPressedAndReleased) {
    testing_support::TestEngine engine;
    Recorder recorder;
    InputScript script = parsed("# start the game\n0.2 tap 640 360\n0.3 key back\n");
    const auto frames = play(script, recorder, 0.5);
    EXPECT_TRUE(frames[1].empty());
    EXPECT_EQ(frames[2], (std::vector<std::string>{"began 1 640,360"}));
    // The tap from frame 2 lifts before the key due at 0.3 is handled, and the key goes down and
    // up within the one frame. 6 is the numeric key code of back.
    EXPECT_EQ(frames[3], (std::vector<std::string>{"ended 1 640,360", "key 6 down", "key 6 up"}));
    EXPECT_TRUE(frames[4].empty());
    EXPECT_TRUE(script.isFinished());
}

TEST(InputScript, ADragMovesEveryFrameAndLiftsAtItsEndPoint) {
    testing_support::TestEngine engine;
    Recorder recorder;
    // Written out of order: the tap at 0.1 runs first, and each gesture has its own touch id.
    InputScript script = parsed("0.2 drag 100 600 300 600 0.4\n0.1 tap 5 5\n");
    const auto frames = play(script, recorder, 0.8);
    EXPECT_EQ(frames[1], (std::vector<std::string>{"began 1 5,5"}));
    EXPECT_EQ(frames[2], (std::vector<std::string>{"ended 1 5,5", "began 2 100,600"}));
    // The drag covers 200 pixels in 0.4 seconds, so 50 in each frame: 150 at 0.3, 250 at 0.5 and
    // 300 at 0.6, where it also lifts.
    EXPECT_EQ(frames[3], (std::vector<std::string>{"moved 2 150,600"}));
    EXPECT_EQ(frames[5], (std::vector<std::string>{"moved 2 250,600"}));
    EXPECT_EQ(frames[6], (std::vector<std::string>{"moved 2 300,600", "ended 2 300,600"}));
    EXPECT_TRUE(frames[7].empty());
    EXPECT_TRUE(script.isFinished());
}
