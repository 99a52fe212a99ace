/*
 * Checks what a trace writes to a stream while it is attached: one line for each named screen,
 * analytics event and started sound, and nothing after detach. Screens reach it as custom events
 * on the director's dispatcher, analytics through the cloud session, and sounds through a backend
 * that wraps the one given. Each test raises these by hand and compares the whole text, so an
 * extra, missing or reordered line fails.
 */
#include "ScreenTrace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Node.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "sdk/cloud/Analytics.h"
#include "sdk/cloud/App.h"
#include "sdk/jni/JniBridge.h"
#include "tests/support/TestEngine.h"

namespace {

// Sends the node itself as the event's payload, and a null screen goes the same way.
void screenChangesTo(engine::Node* screen) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        ScreenTrace::kScreenChangedEvent, screen);
}

// Resets the cloud state on both sides of a test, because that state is global and would carry
// over to the next one. Declare it before the trace, so that the trace is destroyed first.
class CloudSession {
public:
    CloudSession() {
        cloud::resetForTesting();
        cloud::App* app = cloud::App::create(cloud::AppOptions{}, sdk::jni::JniBridge::getEnv(),
                                             sdk::jni::JniBridge::getActivity());
        if (app) cloud::analytics::initialize(*app);
    }
    ~CloudSession() { cloud::resetForTesting(); }
};

}  // namespace

TEST(ScreenTrace, PrintsEachScreenChangeAndEachAnalyticsEventUntilDetached) {
    testing_support::TestEngine engine;
    CloudSession cloud;
    std::ostringstream out;
    ScreenTrace trace(out);
    trace.attach();

    engine::Node* splash = engine::Node::create();
    splash->setName("Splash");
    screenChangesTo(splash);
    screenChangesTo(nullptr);  // the stack emptied: nothing to name
    cloud::analytics::logEvent("level_start", {{"level", 3}, {"mode", "hard"}});
    engine::Node* main = engine::Node::create();
    main->setName("Main");
    screenChangesTo(main);
    trace.detach();
    screenChangesTo(splash);
    cloud::analytics::logEvent("after_detach");

    EXPECT_EQ(out.str(), "screen Splash\nevent level_start level=3 mode=hard\nscreen Main\n");
}

TEST(ScreenTrace, NamesEachSoundStartedFromThePackAndPassesEveryCallOnUntilDetached) {
    testing_support::TestEngine engine;
    engine.writeResource("sounds/ingame/hit.mp3", "x");
    engine.writeResource("sounds/music/boss theme.mp3", "x");
    auto recording = std::make_shared<engine::RecordingAudioBackend>();
    std::ostringstream out;
    ScreenTrace trace(out);
    trace.attach();
    engine::AudioEngine::setBackend(trace.traceSounds(recording));

    const int hit = engine::AudioEngine::play("sounds/ingame/hit.mp3");
    // A file that isn't there gives the invalid id, prints no line and never shows up among the
    // recorded playbacks.
    EXPECT_EQ(engine::AudioEngine::play("sounds/ingame/missing.mp3"), engine::AudioEngine::INVALID_AUDIO_ID);
    const int music = engine::AudioEngine::play("sounds/music/boss theme.mp3", true, 0.5f);
    engine::AudioEngine::pause(music);
    engine::AudioEngine::stop(hit);
    trace.detach();
    engine::AudioEngine::play("sounds/ingame/hit.mp3");

    EXPECT_EQ(out.str(), "sound sounds/ingame/hit.mp3\nsound \"sounds/music/boss theme.mp3\" loop\n");
    // The host's own sound system hears everything, the play after detaching too.
    const auto playbacks = recording->getPlaybacks();
    // The three are the hit, the music and the hit after detaching. This is an ASSERT because the
    // lines below index into the list.
    ASSERT_EQ(playbacks.size(), 3u);
    EXPECT_EQ(playbacks[0].status, engine::RecordingAudioBackend::Status::STOPPED);
    EXPECT_EQ(playbacks[1].status, engine::RecordingAudioBackend::Status::PAUSED);
    EXPECT_TRUE(playbacks[1].loop);
    EXPECT_FLOAT_EQ(playbacks[1].volume, 0.5f);
    engine::AudioEngine::reset();
}

TEST(ScreenTrace, EventValuesReadBackAsOneWordEach) {
    cloud::analytics::LoggedEvent event;
    event.name = "shop_buy";
    event.parameters = {{"item", cloud::Variant("gold pack")}, {"price", cloud::Variant(1.5)},
                        {"first", cloud::Variant(true)},       {"note", cloud::Variant("say \"hi\"")},
                        {"empty", cloud::Variant("")},         {"none", cloud::Variant()}};
    // A value with a space or a quote, or with no characters, is put in quotes, and inner quotes
    // get a backslash. Numbers, booleans and null stay bare.
    EXPECT_EQ(ScreenTrace::describe(event),
              "event shop_buy item=\"gold pack\" price=1.5 first=true note=\"say \\\"hi\\\"\" empty=\"\" "
              "none=null");
}
