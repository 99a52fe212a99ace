#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "sdk/cloud/Variant.h"

namespace cloud {
class App;
}

namespace cloud::remote_config {

// Where a value came from: neither fetched nor registered (the type's zero), a registered
// default, or the activated fetched values.
enum class ValueSource { Static = 0, Default = 1, Remote = 2 };

struct ValueInfo {
    ValueSource source = ValueSource::Static;
    // Whether the value could be read as the type asked for.
    bool conversionSuccessful = false;
};

struct ConfigKeyValueVariant {
    const char* key;
    Variant value;
};

// Remote configuration. On the desktop the fetched values come from "remote_config.json" in the
// writable folder, a JSON object of keys to booleans, numbers or texts (other values are kept as
// their JSON text). The SDK keeps the values a fetch activated between runs; here the file
// stands for both, so the values it holds when the instance is made are active from the start,
// and a fetch-and-activate reads it again on the SDK thread.
class RemoteConfig {
public:
    static constexpr const char* kFetchFileName = "remote_config.json";

    // The app's instance; null when there is no app or no remote configuration.
    static RemoteConfig* getInstance(App* app);

    // Registers the whole array at once, replacing earlier defaults of the same keys.
    void setDefaults(const ConfigKeyValueVariant* defaults, std::size_t count);
    // Reads the fetched values and activates them; the completion (may be empty) runs on the SDK
    // thread with whether the fetch succeeded. A failed fetch keeps the active values.
    void fetchAndActivate(std::function<void(bool)> completion);

    bool getBoolean(const char* key, ValueInfo* info = nullptr) const;
    std::int64_t getLong(const char* key, ValueInfo* info = nullptr) const;
    double getDouble(const char* key, ValueInfo* info = nullptr) const;
    std::string getString(const char* key, ValueInfo* info = nullptr) const;

    void resetForTesting();

private:
    RemoteConfig() = default;
    // The value for a key and its source; null variant with the static source when none.
    Variant lookup(const char* key, ValueSource& source) const;
    bool readFetchFile(std::unordered_map<std::string, Variant>& values) const;

    mutable std::mutex _mutex;
    std::unordered_map<std::string, Variant> _defaults;
    std::unordered_map<std::string, Variant> _active;
    bool _loaded = false;
};

void resetForTesting();

}  // namespace cloud::remote_config
