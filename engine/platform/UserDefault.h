#pragma once

#include <mutex>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// The key-value settings store. Every write is on disk at once (a temporary file and a rename);
// any key text is safe. Values read back under another type convert as the engine's variant
// value does.
class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.json";

    static UserDefault& getInstance();
    // Forgets the loaded store; the next getInstance reads the file again.
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    bool hasKey(const std::string& key);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // The file, in the writable folder unless set.
    std::string getFilePath() const { return _filePath; }
    // Flushes nothing: every write is already on disk. Kept for callers that expect it.
    void flush() {}

private:
    UserDefault();
    void load();
    void set(const std::string& key, Value value);
    const Value* find(const std::string& key) const;
    void save() const;

    mutable std::mutex _mutex;
    std::string _filePath;
    ValueMap _values;
};

}  // namespace engine
