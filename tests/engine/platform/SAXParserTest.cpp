/*
 * Feeds XML text and files to SAXParser and compares the events its delegate receives with an
 * expected list. A recording delegate turns each event into a line of text, and a hook lets a test
 * act in the middle of a parse. The last tests cover raw-text elements, whose text may be handed
 * over straight from the input.
 */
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
    // Runs after the start event has been recorded, so whatever it does comes later in the
    // sequence; left empty, it is skipped.
    std::function<void(const std::string&)> onStart;

    void startElement(void*, const std::string& name, const SAXAttributes& attributes) override {
        std::string line = "<" + name;
        // Copies keys and values into the line, so the record does not depend on the parser's data
        // after the callback. Attributes are listed in the order the parser gives them.
        for (const auto& [key, value] : attributes) line += " " + std::string(key) + "=" + std::string(value);
        events.push_back(line + ">");
        if (onStart) onStart(name);
    }
    void endElement(void*, const std::string& name) override { events.push_back("</" + name + ">"); }
    void textHandler(void*, const char* text, std::size_t length) override {
        // Uses the length passed in, because the text may be followed directly by the rest of the
        // input instead of a terminating zero.
        events.push_back("'" + std::string(text, length) + "'");
    }
};

}  // namespace

// The declaration, the comment and the line break before the root give no events. Spaces inside
// text are kept, &amp; arrives decoded, CDATA arrives as ordinary text, and an empty element still
// gets an end event.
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
    // The opening map tag is fine by itself, yet no event may come from it: the input has to prove
    // well formed before the first event is delivered.
    EXPECT_FALSE(parser.parseString("<map><layer></map>"));
    EXPECT_FALSE(parser.parseString(""));
    EXPECT_FALSE(parser.parse("maps/none.tmx"));
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_FALSE(parser.init("ISO-8859-1"));

    SAXParser withoutDelegate;
    // The text is valid, so the refusal is due to the missing delegate alone.
    EXPECT_FALSE(withoutDelegate.parseString("<a/>"));
}

// A map names its tileset file, which is read while the map's own parse is still in a callback.
// The inner parse must not disturb the outer one, so each has its own parser and recorder.
TEST(SAXParser, SecondParserInsideACallbackReadsAnotherFile) {
    testing_support::TestEngine engine;
    engine.writeResource("maps/tiles.tsx", "<tileset name=\"ground\"><image source=\"g.png\"/></tileset>");
    engine.writeResource("maps/stage.tmx",
                         "<map><tileset source=\"tiles.tsx\"/><layer name=\"front\"/></map>");

    RecordingDelegate outer;
    RecordingDelegate inner;
    outer.onStart = [&](const std::string& name) {
        // The other elements pass through untouched, so the second file is read once, at the
        // tileset tag.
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

// The text of raw-text elements comes straight from the input when it is plain, through the
// document otherwise: the events are the same either way, whatever surrounds or fills it.
TEST(SAXParser, RawTextElementsDeliverWhatTheDocumentDelivers) {
    // The documents hold what a plain text search for the tag would get wrong: tags inside
    // comments, CDATA or processing instructions, a ">" within an attribute, the longer name
    // "database", a nested element of the same name, entities and carriage returns. The last two
    // are malformed.
    const std::vector<std::string> documents = {
        R"(<map><layer><data encoding="csv">1,2,
3,4</data></layer><layer><data encoding="base64">AAAA</data></layer><data encoding="csv">5</data></map>)",
        R"(<map><data encoding="csv">1,&#50;,3</data></map>)",
        "<map><data encoding=\"csv\">1,2\r\n3,4\r</data></map>",
        R"(<map><data encoding="csv">1,2<!-- later -->3</data><data encoding="csv">4<![CDATA[,5]]></data></map>)",
        R"(<map><!-- <data encoding="csv">9</data> --><data encoding="csv">1</data></map>)",
        R"(<map><![CDATA[<data encoding="csv">9</data>]]><data encoding="csv">2</data></map>)",
        R"(<?pi <data encoding="csv">9</data> ?><map><data encoding="csv">3</data></map>)",
        R"(<map><data note="a>b" encoding="csv">1,2</data><data encoding='csv'>6</data></map>)",
        R"(<map><data encoding="csv"/><data encoding="csv">   
   </data><data encoding="csv"></data></map>)",
        R"(<map><database encoding="csv">1</database><data encoding="csv"><data>x</data></data></map>)",
        R"(<!DOCTYPE map><map><data encoding="csv">7,8</data ></map>)",
        R"(<map><data encoding="csv">1,2</map>)",
        R"(<map><!-- never closed <data encoding="csv">1</data></map>)",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        RecordingDelegate plain;
        SAXParser throughTheDocument;
        throughTheDocument.setDelegator(&plain);
        // The result is kept instead of asserted, since some of the documents are meant to fail;
        // the second parser must then fail as well.
        const bool parsed = throughTheDocument.parseString(document);
        RecordingDelegate raw;
        SAXParser straight;
        straight.setDelegator(&raw);
        // Names the element and the attribute text that mark it as raw; this call is the one
        // difference between the two parsers.
        straight.setRawTextElement("data", "encoding=\"csv\"");
        EXPECT_EQ(straight.parseString(document), parsed);
        EXPECT_EQ(raw.events, plain.events);
    }
}

// Equal events cannot show which way the text took, so this test compares pointers: text from the
// input itself has an address inside the document string.
TEST(SAXParser, PlainRawTextIsHandedOverFromTheInputItself) {
    const std::string document = R"(<map><data encoding="csv">1,2,3</data><data>4</data></map>)";
    struct Pointers : RecordingDelegate {
        std::vector<const char*> texts;
        void textHandler(void* context, const char* text, std::size_t length) override {
            // Keeps the bare pointer for comparing addresses only; the characters are copied by
            // the base class call.
            texts.push_back(text);
            RecordingDelegate::textHandler(context, text, length);
        }
    } delegate;
    SAXParser parser;
    parser.setDelegator(&delegate);
    parser.setRawTextElement("data", "encoding=\"csv\"");
    ASSERT_TRUE(parser.parseString(document));
    ASSERT_EQ(delegate.texts.size(), 2u);
    EXPECT_EQ(delegate.texts[0], document.data() + document.find("1,2,3"));
    // The second data element lacks the encoding attribute, so it does not match the request and
    // its text comes from elsewhere.
    EXPECT_NE(delegate.texts[1], document.data() + document.find('4')) << "not asked for: through the document";
}
