/*
 * Reports an XML document to a delegator as start, text and end events. When a raw-text element is
 * set, parse first lets takeRawTexts cut that element's plain text out, so tinyxml2 has less to
 * read. EventVisitor then walks the parsed tree and delivers each cut text right after its
 * element's start event. Texts and elements are matched by position alone, so the scan and the
 * walk must count the elements of that name in the same order.
 */
#include "engine/platform/SAXParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include <tinyxml2.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// The text of one raw-text element, by its place among the elements of that name; null when it
// goes through the document as usual.
struct RawText {
    // Points into the XML the caller passed to parse, which must stay in place until the walk is
    // over.
    const char* text = nullptr;
    std::size_t length = 0;
};

const char* find(const char* from, const char* end, std::string_view what) {
    const std::boyer_moore_horspool_searcher searcher(what.begin(), what.end());
    const char* found = std::search(from, end, searcher);
    // Null instead of the end, so that callers can test the result like one from memchr.
    return found == end ? nullptr : found;
}

bool startsWith(const char* at, const char* end, std::string_view what) {
    // The length is compared first, which keeps the comparison from reading past the end.
    return static_cast<std::size_t>(end - at) >= what.size() && std::equal(what.begin(), what.end(), at);
}

bool contains(const char* from, const char* end, char c) {
    return std::memchr(from, c, static_cast<std::size_t>(end - from)) != nullptr;
}

// Checked after a matching name, so that looking for "data" does not also accept "database".
bool isNameEnd(char c) { return c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c)); }

// Splits the raw-text elements' plain text out of the document: `stripped` is the document
// without it (empty when nothing was taken), `texts` holds, for every element of that name in
// document order, where its text was. Markup is skipped as the document reads it: comments,
// CDATA sections, processing instructions and declarations hide what looks like tags inside.
void takeRawTexts(const char* xml, std::size_t length, const std::string& name, const std::string& tagPart,
                  std::string& stripped, std::vector<RawText>& texts) {
    const char* const end = xml + length;
    // Where the part of the input not yet dealt with begins: all before it has been appended to
    // `stripped` or cut.
    const char* copied = xml;
    const char* c = xml;
    const std::string endTag = "</" + name;
    while ((c = static_cast<const char*>(std::memchr(c, '<', static_cast<std::size_t>(end - c))))) {
        const char kind = c + 1 < end ? c[1] : '\0';
        if (kind == '!' || kind == '?' || kind == '/') {
            const char* skipTo = nullptr;
            // The search starts behind the opening mark, so its own dashes cannot count as part of
            // the closing one.
            if (startsWith(c, end, "<!--")) {
                skipTo = find(c + 4, end, "-->");
            } else if (startsWith(c, end, "<![CDATA[")) {
                skipTo = find(c + 9, end, "]]>");
            } else if (kind == '?') {
                skipTo = find(c + 2, end, "?>");
            } else {
                skipTo = static_cast<const char*>(std::memchr(c, '>', static_cast<std::size_t>(end - c)));
            }
            if (!skipTo) break;  // never closed: the document will not parse
            // This may land inside the closing mark, as on the "->" of a comment's end, which does
            // no harm because the next step jumps to a '<'.
            c = skipTo + 1;
            continue;
        }
        // A start tag. No '<' can stand inside one, so another element's tag is passed over at once.
        const bool named = startsWith(c + 1, end, name) && c + 1 + name.size() < end && isNameEnd(c[1 + name.size()]);
        if (!named) {
            ++c;
            continue;
        }
        // Its end is the first '>' outside quotes.
        const char* tagEnd = c + 1;
        char quote = 0;
        for (; tagEnd != end; ++tagEnd) {
            if (quote) {
                if (*tagEnd == quote) quote = 0;
            } else if (*tagEnd == '"' || *tagEnd == '\'') {
                quote = *tagEnd;
            } else if (*tagEnd == '>') {
                break;
            }
        }
        if (tagEnd == end) break;
        const char* next = tagEnd + 1;
        // Every element of the name gets an entry, even when its text stays in the document;
        // leaving one out would shift the later texts to the wrong elements.
        RawText& text = texts.emplace_back();
        const std::string_view tag(c, static_cast<std::size_t>(next - c));
        const char* close = static_cast<const char*>(std::memchr(next, '<', static_cast<std::size_t>(end - next)));
        // Text is taken only when the document would deliver it unchanged. The next '<' must open
        // the element's own end tag, which rules out children, comments and CDATA. An '&' would
        // need decoding and a '\r' line-end conversion, so "1,2" is taken while "1&amp;2" is left
        // to tinyxml2.
        const bool plain = tagEnd[-1] != '/' && (tagPart.empty() || tag.find(tagPart) != std::string_view::npos) &&
                           close && startsWith(close, end, endTag) && close + endTag.size() < end &&
                           isNameEnd(close[endTag.size()]) && !contains(next, close, '&') &&
                           !contains(next, close, '\r') && !contains(next, close, '\0');
        if (plain) {
            text.text = next;
            text.length = static_cast<std::size_t>(close - next);
            if (stripped.empty()) stripped.reserve(length);
            // Copies up to and including the start tag, then moves on to the end tag, so the text
            // between them is what gets left out.
            stripped.append(copied, next);
            copied = close;
        }
        // Goes on at the next '<' rather than after the end tag, so elements of the same name
        // nested inside are counted too.
        c = close ? close : end;
    }
    // Also runs after an early break, so a malformed tail still reaches the parser and is rejected
    // there. With nothing cut, `stripped` stays empty, which tells parse to use the original text.
    if (copied != xml) stripped.append(copied, end);
}

// In the whitespace mode used here tinyxml2 makes no text node out of whitespace alone, so cut
// text of that kind gives no event either. Empty text counts as whitespace.
bool whitespaceOnly(const RawText& text) {
    return std::all_of(text.text, text.text + text.length, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

class EventVisitor : public tinyxml2::XMLVisitor {
public:
    EventVisitor(SAXParser* parser, SAXDelegator& delegator, const std::string& rawTextName,
                 const std::vector<RawText>& rawTexts)
        : _parser(parser), _delegator(delegator), _rawTextName(rawTextName), _rawTexts(rawTexts) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* first) override {
        _attributes.clear();
        for (const tinyxml2::XMLAttribute* a = first; a; a = a->Next())
            _attributes.emplace_back(a->Name(), a->Value());
        _delegator.startElement(_parser, element.Name(), _attributes);
        // The text taken out of the document comes where the document had it.
        if (!_rawTexts.empty() && _rawTextName == element.Name()) {
            const RawText& text = _rawTextIndex < _rawTexts.size() ? _rawTexts[_rawTextIndex] : RawText();
            // Advances for elements whose text was not cut as well, in step with the entries;
            // their text arrives through Visit.
            ++_rawTextIndex;
            if (text.text && !whitespaceOnly(text)) _delegator.textHandler(_parser, text.text, text.length);
        }
        return true;
    }
    bool VisitExit(const tinyxml2::XMLElement& element) override {
        _delegator.endElement(_parser, element.Name());
        return true;
    }
    bool Visit(const tinyxml2::XMLText& text) override {
        const char* value = text.Value();
        if (value && *value) _delegator.textHandler(_parser, value, std::strlen(value));
        return true;
    }

private:
    SAXParser* _parser;
    SAXDelegator& _delegator;
    SAXAttributes _attributes;
    const std::string& _rawTextName;
    const std::vector<RawText>& _rawTexts;
    std::size_t _rawTextIndex = 0;
};

}  // namespace

// Accepts UTF-8 in any letter case, or no encoding at all: "UTF-8" passes and "latin1" does not.
// Nothing is stored.
bool SAXParser::init(const std::string& encoding) {
    std::string lower(encoding);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.empty() || lower == "utf-8" || lower == "utf8";
}

bool SAXParser::parse(const std::string& fileName) {
    const FileUtils& files = FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(fileName);
    if (path.empty()) {
        log::warning("SAXParser: file not found: " + fileName);
        return false;
    }
    // An unreadable or empty file arrives as empty text, which parse refuses without a log line.
    const std::string text = files.getStringFromFile(path);
    return parse(text.data(), text.size());
}

bool SAXParser::parseString(const std::string& xml) {
    return parse(xml.data(), xml.size());
}

// Takes effect from the next parse. An empty name turns the cutting off, and an empty tag part
// accepts any start tag of that name.
void SAXParser::setRawTextElement(std::string name, std::string startTagPart) {
    _rawTextName = std::move(name);
    _rawTextTagPart = std::move(startTagPart);
}

bool SAXParser::parse(const char* xml, std::size_t length) {
    if (!_delegator || !xml || length == 0) return false;
    std::string stripped;
    std::vector<RawText> rawTexts;
    if (!_rawTextName.empty()) takeRawTexts(xml, length, _rawTextName, _rawTextTagPart, stripped, rawTexts);
    if (!stripped.empty()) {
        // Only the parser's input changes; the entries in `rawTexts` still point into the original
        // buffer.
        xml = stripped.data();
        length = stripped.size();
    } else {
        // Nothing was cut, so the entries hold no text, and an empty list lets the visitor skip
        // the lookup.
        rawTexts.clear();
    }
    // A document of its own per call keeps nested parsers independent.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // The whole document is parsed before the first event, so the delegator hears nothing of a
    // malformed one.
    if (document.Parse(xml, length) != tinyxml2::XML_SUCCESS || !document.RootElement()) return false;
    EventVisitor visitor(this, *_delegator, _rawTextName, rawTexts);
    document.Accept(&visitor);
    return true;
}

}  // namespace engine
