#include "engine/platform/SAXParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <tinyxml2.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

class EventVisitor : public tinyxml2::XMLVisitor {
public:
    EventVisitor(SAXParser* parser, SAXDelegator& delegator) : _parser(parser), _delegator(delegator) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* first) override {
        _attributes.clear();
        for (const tinyxml2::XMLAttribute* a = first; a; a = a->Next())
            _attributes.emplace_back(a->Name(), a->Value());
        _delegator.startElement(_parser, element.Name(), _attributes);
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
};

}  // namespace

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
    const std::string text = files.getStringFromFile(path);
    return parse(text.data(), text.size());
}

bool SAXParser::parseString(const std::string& xml) {
    return parse(xml.data(), xml.size());
}

bool SAXParser::parse(const char* xml, std::size_t length) {
    if (!_delegator || !xml || length == 0) return false;
    // A document of its own per call keeps nested parsers independent.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(xml, length) != tinyxml2::XML_SUCCESS || !document.RootElement()) return false;
    EventVisitor visitor(this, *_delegator);
    document.Accept(&visitor);
    return true;
}

}  // namespace engine
