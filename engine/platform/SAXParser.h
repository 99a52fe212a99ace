#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// An element's attributes in document order, as name/value pairs (entities already resolved):
// views into the document, valid while startElement runs, each followed by a NUL.
using SAXAttributes = std::vector<std::pair<std::string_view, std::string_view>>;

// Receives a document's events in document order. `context` is the parser that calls.
class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    virtual void startElement(void* context, const std::string& name, const SAXAttributes& attributes) = 0;
    virtual void endElement(void* context, const std::string& name) = 0;
    // Character data as written, whitespace kept (CDATA sections too); not null-terminated. Runs
    // of whitespace alone between two tags are layout, not text, and are not delivered.
    virtual void textHandler(void* context, const char* text, std::size_t length) = 0;
};

// An event-style reader over tinyxml2. The document is parsed whole first, so a malformed file
// reports false before any event is delivered. A delegate may run a second parser from inside a
// callback (a map reading an external tileset): each parser keeps its own state.
class SAXParser {
public:
    SAXParser() = default;
    SAXParser(const SAXParser&) = delete;
    SAXParser& operator=(const SAXParser&) = delete;

    // Only UTF-8 (or empty, meaning UTF-8) is understood; false for any other encoding.
    bool init(const std::string& encoding = "UTF-8");
    void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }
    SAXDelegator* getDelegator() const { return _delegator; }

    // A file found through the file utilities' search paths; false when it cannot be read or is
    // not well-formed, or when no delegate is set.
    bool parse(const std::string& fileName);
    bool parseString(const std::string& xml);
    bool parse(const char* xml, std::size_t length);

    // Elements named so, whose start tag holds `startTagPart` (any when empty), hand their text to
    // the delegate straight from the input instead of through the document's copy and scan: a
    // large run of plain text (a map's CSV tiles) costs a single pass then. Only text that the
    // document would deliver unchanged takes that way (character data alone up to the element's
    // end tag: no markup, entity, carriage return or NUL in it); the events are the same either way.
    void setRawTextElement(std::string name, std::string startTagPart = {});

private:
    SAXDelegator* _delegator = nullptr;
    std::string _rawTextName;
    std::string _rawTextTagPart;
};

}  // namespace engine
