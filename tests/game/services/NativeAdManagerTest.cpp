/*
 * Drives the native ad manager with hand-built screens on a simulated Java side and checks which
 * ad is shown, where, and for how long. A screen first announces its placeholder in an event, then
 * joins the scene, and only then is the manager told of the change, so it can look up the
 * announced entry and place the ad of that screen's slot. Clicks and loads cross threads, so a
 * test settles the engine before it reads a result. The shared state is the manager singleton,
 * which the base fixture resets around every test.
 */
#include <thread>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/game/services/ServicesFixture.h"

using namespace corvane;
using sdk::java::AdKind;
using sdk::java::AdSnapshot;

// Declared by hand so that a test can call this JNI entry point directly, from a thread that is
// not the engine's.
extern "C" void Java_com_corvane_admob_Native_onClosed(JNIEnv*, jobject, jlong);

namespace {

class NativeAdManagerTest : public ServicesTest {
protected:
    // The base constructor has reset the services, and the manager member is set before this body
    // runs. The ads start first, then the manager gets its scene.
    NativeAdManagerTest() {
        startAds();
        manager->init(engine.scene());
    }

    // A screen as the builder makes it: named by its scene name, a native-ad placeholder inside a
    // container, a "bg_native_ad" backdrop, and the announcement of the placeholder.
    engine::Node* buildScreen(const std::string& name, bool needUpdate = false) {
        engine::Node* screen = engine::Node::create();
        screen->setName(name);
        engine::Node* container = engine::Node::create();
        container->setName("parentNode");
        container->setPosition({100, 50});
        screen->addChild(container);
        engine::Node* placeholder = engine::Node::create();
        placeholder->setContentSize({300, 200});
        placeholder->setPosition({540, 50});
        container->addChild(placeholder);
        engine::Node* backdrop = engine::Node::create();
        backdrop->setName("bg_native_ad");
        container->addChild(backdrop);
        // The record lives on this stack frame and is passed by address, so a listener must take
        // what it needs before the dispatch returns.
        NativeAdPlaceholder record{name, placeholder, needUpdate};
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            NativeAdManager::kPlaceholderEvent, &record);
        return screen;
    }
    void push(engine::Node* screen) {
        engine.scene()->addChild(screen);
        manager->onScreenChanged(screen, true);
    }
    void pop(engine::Node* screen, engine::Node* below) {
        screen->removeFromParent();
        manager->onScreenChanged(below, false);
    }
    // Returns a copy, so a snapshot taken before a change does not show it; read it again after
    // each step.
    static AdSnapshot nativeAd(int slot) { return simulation().ads(AdKind::Native)[std::size_t(slot)]; }
    void loadNative(int slot) {
        admob::loadNative(slot);
        settle();
    }

    NativeAdManager* manager = NativeAdManager::getInstance();
};

}  // namespace

TEST_F(NativeAdManagerTest, StartScreenPlacesItsAdWhereThePlaceholderIsOnScreen) {
    int clicks = 0;
    manager->clickCallbacks[0] = [&] { ++clicks; };
    engine::Node* start = buildScreen("Start");
    push(start);

    // The placement is looked up as the last but one call, because one more call follows it.
    const AdSnapshot ad = nativeAd(0);
    EXPECT_TRUE(ad.shown);
    // The container's offset counts: (100 + 540, 50 + 50).
    EXPECT_EQ(ad.calls[ad.calls.size() - 2], "setSizeAndPosition(300,200,640,100)");
    EXPECT_EQ(manager->currentSlot, 0);
    ASSERT_TRUE(manager->backdrop);
    EXPECT_TRUE(manager->backdrop->isVisible());

    // Both taps are accepted by the simulation, but the first uses up the callback, so the count
    // stays at 1.
    ASSERT_TRUE(simulation().clickNative(0));
    settle();
    ASSERT_TRUE(simulation().clickNative(0));
    settle();
    EXPECT_EQ(clicks, 1);
}

TEST_F(NativeAdManagerTest, PopupsCoverAndUncoverTheAdBelow) {
    // Slot 3 belongs to the Quest screen and has to be loaded by hand. Slot 0 is shown without
    // such a call.
    loadNative(3);
    engine::Node* start = buildScreen("Start");
    push(start);
    engine::Node* quest = buildScreen("Quest");
    push(quest);
    EXPECT_FALSE(nativeAd(0).shown) << "covered";
    EXPECT_TRUE(nativeAd(3).shown);
    EXPECT_EQ(manager->placeholders.count("Start"), 1u) << "a covered screen keeps its entries";

    pop(quest, start);
    EXPECT_FALSE(nativeAd(3).shown);
    EXPECT_EQ(manager->placeholders.count("Quest"), 0u);
    EXPECT_TRUE(nativeAd(0).shown) << "placed again at once: still loaded";
    EXPECT_EQ(manager->currentSlot, 0);
}

TEST_F(NativeAdManagerTest, ScreensWithoutASlotOrPlaceholderShowNothing) {
    engine::Node* start = buildScreen("Start");
    push(start);
    for (const char* name : {"Main", "Settings"}) {  // not in the table; in it without a placeholder
        engine::Node* screen = engine::Node::create();
        screen->setName(name);
        push(screen);
        EXPECT_FALSE(nativeAd(0).shown) << name;
        // A current slot of -1 means that no ad is placed.
        EXPECT_EQ(manager->currentSlot, -1) << name;
        EXPECT_FALSE(manager->backdrop) << name;
    }
}

TEST_F(NativeAdManagerTest, PollingScreenWaitsForItsAdEverySecond) {
    engine::Node* win = buildScreen("Win", true);
    push(win);
    EXPECT_FALSE(manager->backdrop->isVisible()) << "hidden until the ad is placed";
    // Polls fall due at 1 and 2 seconds and find no ad, so the timer must still be running. The ad
    // loaded next is picked up by the poll at 3 seconds, which then stops the timer.
    engine.advance(2.5f);
    EXPECT_FALSE(nativeAd(7).shown);
    EXPECT_TRUE(win->isScheduled(NativeAdManager::kPollKey));
    loadNative(7);
    engine.advance(1.0f);
    EXPECT_TRUE(nativeAd(7).shown);
    EXPECT_FALSE(win->isScheduled(NativeAdManager::kPollKey));
}

TEST_F(NativeAdManagerTest, ClickCallbackNeverOutlivesItsScreen) {
    int clicks = 0;
    manager->clickCallbacks[0] = [&] { ++clicks; };
    engine::Node* start = buildScreen("Start");
    push(start);
    engine::Node* main = engine::Node::create();
    main->setName("Main");
    engine.scene()->addChild(main);
    start->removeFromParent();
    manager->onScreenChanged(main, false);
    engine.tick();  // the start screen and its nodes are gone now; the placement keeps no dangling node

    // A tap that was on its way when the screen changed.
    const jlong handle = nativeAd(0).handle;
    // Joining makes sure the late close has been reported before the frames run that would hand it
    // to the engine thread.
    std::thread([handle] { Java_com_corvane_admob_Native_onClosed(nullptr, nullptr, handle); }).join();
    settle();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(manager->clickCallbacks.count(0), 0u);

    // Built again (a later visit): the new placeholder replaces the old entry and works.
    engine::Node* again = buildScreen("Start");
    push(again);
    EXPECT_TRUE(nativeAd(0).shown);
}
