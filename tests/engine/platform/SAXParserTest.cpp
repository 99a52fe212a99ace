#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/SAXParser.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Writes every event as one line, so a test compares the whole sequence at once.
class RecordingDelegate : public SAXDelegator {
public:
    std::vector<std::string> events;
    std::function<void(const std::string&)> onStart;

    void startElement(void*, const std::string& name, const SAXAttributes& attributes) override {
        std::string line = "<" + name;
        for (const auto& [key, value] : attributes) line += " " + key + "=" + value;
        events.push_back(line + ">");
        if (onStart) onStart(name);
    }
    void endElement(void*, const std::string& name) override { events.push_back("</" + name + ">"); }
    void textHandler(void*, const char* text, std::size_t length) override {
        events.push_back("'" + std::string(text, length) + "'");
    }
};

}  // namespace

TEST(SAXParser, DeliversElementsAttributesAndTextAsWritten) {
    RecordingDelegate delegate;
    SAXParser parser;
    ASSERT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&delegate);
    ASSERT_TRUE(parser.parseString(
        "<?xml version=\"1.0\"?>\n<!-- strings -->\n"
        "<resources lang=\"en\" b=\"2\"><string name=\"hi\">  Hello,\n  world &amp; you </string>"
        "<empty/><data><![CDATA[ a<b ]]></data></resources>"));
    const std::vector<std::string> expected = {
        "<resources lang=en b=2>",
        "<string name=hi>",
        "'  Hello,\n  world & you '",
        "</string>",
        "<empty>",
        "</empty>",
        "<data>",
        "' a<b '",
        "</data>",
        "</resources>",
    };
    EXPECT_EQ(delegate.events, expected);
}

TEST(SAXParser, MalformedOrMissingInputReportsFalseWithoutEvents) {
    testing_support::TestEngine engine;
    RecordingDelegate delegate;
    SAXParser parser;
    parser.setDelegator(&delegate);
    EXPECT_FALSE(parser.parseString("<map><layer></map>"));
    EXPECT_FALSE(parser.parseString(""));
    EXPECT_FALSE(parser.parse("maps/none.tmx"));
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_FALSE(parser.init("ISO-8859-1"));

    SAXParser withoutDelegate;
    EXPECT_FALSE(withoutDelegate.parseString("<a/>"));
}

TEST(SAXParser, SecondParserInsideACallbackReadsAnotherFile) {
    testing_support::TestEngine engine;
    engine.writeResource("maps/tiles.tsx", "<tileset name=\"ground\"><image source=\"g.png\"/></tileset>");
    engine.writeResource("maps/stage.tmx",
                         "<map><tileset source=\"tiles.tsx\"/><layer name=\"front\"/></map>");

    RecordingDelegate outer;
    RecordingDelegate inner;
    outer.onStart = [&](const std::string& name) {
        if (name != "tileset") return;
        SAXParser nested;
        nested.setDelegator(&inner);
        EXPECT_TRUE(nested.parse("maps/tiles.tsx"));
    };
    SAXParser parser;
    parser.setDelegator(&outer);
    ASSERT_TRUE(parser.parse("maps/stage.tmx"));

    EXPECT_EQ(outer.events, (std::vector<std::string>{"<map>", "<tileset source=tiles.tsx>", "</tileset>",
                                                      "<layer name=front>", "</layer>", "</map>"}));
    EXPECT_EQ(inner.events, (std::vector<std::string>{"<tileset name=ground>", "<image source=g.png>",
                                                      "</image>", "</tileset>"}));
}
