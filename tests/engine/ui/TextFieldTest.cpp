/*
 * Checks a text field from three sides: the events and text that input leaves behind, what its
 * label shows, and how touches attach and detach it. A listener turns events into letters in a
 * log, so one expected string fixes both their order and their number. Input goes straight into
 * the field's own methods, or through engine taps once the field is in the scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Scene.h"
#include "engine/ui/TextField.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using engine::ui::TextField;
using testing_support::TestEngine;

namespace {

// Events as letters: A(ttach) X (detach) I(nsert) D(elete).
TextField* makeRecordingField(std::string& log) {
    TextField* field = TextField::create("search", "Arial", 20);
    // The event's value indexes the letters, so value 2 appends I, and reordering the enum would
    // break the expected strings. The log is held by reference and must outlive the field's
    // events.
    field->addEventListener([&log](Ref*, TextField::EventType type) { log += "AXID"[static_cast<int>(type)]; });
    return field;
}

}  // namespace

TEST(TextField, InjectedInputRaisesAnEventForEachChange) {
    struct Case {
        const char* name;
        int maxLength;  // 0: none
        std::function<void(TextField*)> input;
        const char* events;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"typing and deleting",
         0,
         [](TextField* f) {
             f->attachWithIME();
             f->attachWithIME();  // already attached: nothing
             f->insertText("en");
             f->deleteBackward();
             f->detachWithIME();
             f->detachWithIME();
         },
         "AIDX", "e"},
        {"deleting nothing", 0, [](TextField* f) { f->deleteBackward(); }, "", ""},
        {"inserting nothing", 0, [](TextField* f) { f->insertText(""); }, "", ""},
        {"a line break ends the input", 0,
         [](TextField* f) {
             f->attachWithIME();
             f->insertText("ab\ncd");
         },
         "AIX", "ab"},
        {"the maximum counts characters, not bytes", 3,
         [](TextField* f) {
             // Seven bytes but four characters: the limit of 3 keeps a, n-tilde and b, which take
             // four bytes, and cuts the euro sign. The literal is split before b because the hex
             // escape would otherwise swallow it as one more digit.
             f->insertText("a\xc3\xb1" "b\xe2\x82\xac");  // a, n-tilde, b, euro sign
             f->insertText("c");                         // full: nothing typed, no event
         },
         "I", "a\xc3\xb1" "b"},
        {"deleting removes a whole character", 0,
         [](TextField* f) {
             f->insertText("x\xe2\x82\xac");
             f->deleteBackward();
         },
         "ID", "x"},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        std::string log;
        TextField* field = makeRecordingField(log);
        if (c.maxLength > 0) {
            field->setMaxLengthEnabled(true);
            field->setMaxLength(c.maxLength);
        }
        c.input(field);
        EXPECT_EQ(log, c.events) << c.name;
        EXPECT_EQ(field->getString(), c.text) << c.name;
    }
}

TEST(TextField, LabelShowsPlaceholderTextOrPasswordCharacters) {
    TestEngine engine;
    std::string log;
    TextField* field = makeRecordingField(log);
    field->setPlaceHolderColor(Color4B(80, 69, 51, 255));
    EXPECT_EQ(field->getLabel()->getString(), "search");
    EXPECT_EQ(field->getLabel()->getTextColor(), Color4B(80, 69, 51, 255));

    field->setString("abc");  // set from code: no event
    EXPECT_EQ(log, "");
    EXPECT_EQ(field->getLabel()->getString(), "abc");
    EXPECT_EQ(field->getLabel()->getTextColor(), Color4B::WHITE);
    field->setPasswordEnabled(true);
    EXPECT_EQ(field->getLabel()->getString(), "***");
    EXPECT_EQ(field->getString(), "abc");
    field->setMaxLengthEnabled(true);
    // Lowering the maximum also cuts text already there, and it cuts the real string, not just the
    // asterisks.
    field->setMaxLength(2);
    EXPECT_EQ(field->getString(), "ab");

    field->ignoreContentAdaptWithSize(false);  // a fixed box that the text lays out in
    field->setContentSize(Size(369, 35));
    EXPECT_EQ(field->getContentSize(), Size(369, 35));
    EXPECT_EQ(field->getLabel()->getDimensions(), Size(369, 35));
}

TEST(TextField, TouchingAttachesAndTouchingElsewhereDetaches) {
    TestEngine engine;
    std::string log;
    TextField* field = makeRecordingField(log);
    // A fixed 300 x 40 box makes the touch area independent of the text's width; (100, 100) lies
    // far outside it.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(Size(300, 40));
    field->setPosition(Vec2(640, 500));
    engine.scene()->addChild(field);
    engine.tap(Vec2(640, 500));
    EXPECT_TRUE(field->isAttached());
    engine.tap(Vec2(100, 100));
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(log, "AX");
}
