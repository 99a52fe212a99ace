/*
 * Builds a rapidjson document from text while counting how deep its containers nest. The reader
 * turns the text into events and passes them to DepthLimitedHandler, which forwards them to the
 * document but counts an opening bracket first and may refuse it. parse runs this inside
 * Document::Populate, then uses the reader's result and the handler's flag to choose the error
 * message.
 */
#include "engine/platform/JsonReader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine::json {

namespace {

// Hands the reader's events on to the document, refusing to open a container past the limit.
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(rapidjson::Document& document) : _document(document) {}

    bool Null() { return _document.Null(); }
    bool Bool(bool value) { return _document.Bool(value); }
    bool Int(int value) { return _document.Int(value); }
    bool Uint(unsigned value) { return _document.Uint(value); }
    bool Int64(std::int64_t value) { return _document.Int64(value); }
    bool Uint64(std::uint64_t value) { return _document.Uint64(value); }
    bool Double(double value) { return _document.Double(value); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return _document.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return _document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return _document.Key(text, length, copy);
    }
    bool StartObject() { return open() && _document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        // Leaving a container gives its level back, so siblings do not add up: "[[],[]]" reaches
        // depth 2, not 3.
        --_depth;
        return _document.EndObject(members);
    }
    bool StartArray() { return open() && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --_depth;
        return _document.EndArray(elements);
    }

    bool tooDeep() const { return _tooDeep; }

private:
    // Counts the container before the document hears of it. With a limit of 256 the 256th open
    // bracket still passes; the 257th returns false, which makes the reader stop with a
    // termination error.
    bool open() {
        if (++_depth <= kMaxDepth) return true;
        _tooDeep = true;
        return false;
    }

    rapidjson::Document& _document;
    int _depth = 0;
    bool _tooDeep = false;
};

}  // namespace

bool parse(const char* text, std::size_t length, rapidjson::Document& document, std::string* error) {
    rapidjson::ParseResult result;
    DepthLimitedHandler handler(document);
    // The document keeps the values only when the generator reports success.
    auto generator = [&](rapidjson::Document&) {
        // Null text is read as an empty stream, which fails as an empty document.
        rapidjson::MemoryStream stream(text ? text : "", text ? length : 0);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        return !result.IsError();
    };
    // Populate leaves the old value in place when the generator reports failure, so it is cleared
    // first.
    document.SetNull();
    document.Populate(generator);
    if (!result.IsError()) return true;
    // The depth flag is asked first, because the reader's own code for a refused container only
    // says that parsing was terminated.
    if (error) {
        *error = handler.tooDeep()
                     ? "nested deeper than " + std::to_string(kMaxDepth) + " levels"
                     : std::string("not valid JSON: ") + rapidjson::GetParseError_En(result.Code()) +
                           " at byte " + std::to_string(result.Offset());
    }
    return false;
}

}  // namespace engine::json
