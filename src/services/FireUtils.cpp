/*
 * Connects the cloud SDK and passes the game's calls on to it. init fills two shared statics, the
 * remote-configuration instance and the storage root; until then, configuration reads return the
 * caller's default and storage requests end without an answer. Analytics calls go straight to the
 * SDK with no such check here. Storage answers arrive on an SDK thread and are reduced to copies
 * before handToEngineThread carries them to the caller's completion.
 */
#include "src/services/FireUtils.h"

#include <memory>
#include <optional>

#include "sdk/cloud/App.h"
#include "sdk/jni/JniBridge.h"
#include "src/services/EngineThreadHandOff.h"
#include "src/services/PlatformSettings.h"

cloud::remote_config::RemoteConfig* FireUtils::_rcInst = nullptr;
// The pointer is const but its target is not: init assigns the real root into this object, so code
// tests isValid() and never the pointer.
cloud::storage::StorageReference* const FireUtils::_rootRef = new cloud::storage::StorageReference();

void FireUtils::init() {
    cloud::App* app =
        cloud::App::create(cloud::AppOptions{}, sdk::jni::JniBridge::getEnv(), sdk::jni::JniBridge::getActivity());
    if (!app) return;
    cloud::analytics::initialize(*app);
    _rcInst = cloud::remote_config::RemoteConfig::getInstance(app);
    // The outcome is ignored, so callers get no signal when fetched values take effect.
    if (_rcInst) _rcInst->fetchAndActivate([](bool) {});
    if (cloud::storage::Storage* storage = cloud::storage::Storage::getInstance(app)) {
        *_rootRef = storage->getReferenceFromUrl(PlatformSettings::storageBucket());
    }
}

// ---- analytics

void FireUtils::Analytics::logEvent(const char* name) { cloud::analytics::logEvent(name); }

void FireUtils::Analytics::logEvent(const char* name, const ParameterList& parameters) {
    cloud::analytics::logEvent(name, parameters.data(), parameters.size());
}

void FireUtils::Analytics::setUserProperty(const char* name, const char* value) {
    cloud::analytics::setUserProperty(name, value);
}

// ---- remote configuration

void FireUtils::RemoteConfig::setDefaults(const ParameterList& defaults) {
    // Defaults passed before init has found an instance are dropped, not kept for later, so init
    // must come first.
    if (!_rcInst) return;
    std::vector<cloud::remote_config::ConfigKeyValueVariant> pairs;
    pairs.reserve(defaults.size());
    for (const Parameter& parameter : defaults) pairs.push_back({parameter.name, parameter.value});
    _rcInst->setDefaults(pairs.data(), pairs.size());
}

bool FireUtils::RemoteConfig::getBool(const char* key, bool defaultValue) {
    if (!_rcInst) return defaultValue;
    cloud::remote_config::ValueInfo info{};
    const bool value = _rcInst->getBoolean(key, &info);
    // Static means the SDK has neither a fetched value nor a registered default for the key. Its
    // own placeholder value is then discarded: an unknown key with defaultValue true gives true.
    return info.source == cloud::remote_config::ValueSource::Static ? defaultValue : value;
}

std::string FireUtils::RemoteConfig::getString(const char* key, const std::string& defaultValue) {
    if (!_rcInst) return defaultValue;
    cloud::remote_config::ValueInfo info{};
    std::string value = _rcInst->getString(key, &info);
    return info.source == cloud::remote_config::ValueSource::Static ? defaultValue : value;
}

// ---- storage

void FireUtils::Storage::getMetadata(const std::string& path,
                                     const std::function<void(const cloud::storage::Metadata*)>& completion) {
    if (!_rootRef->isValid()) return;
    // The completion is captured by value because the caller's function object may be gone when
    // the SDK answers.
    _rootRef->child(path).getMetadata([completion](cloud::storage::Error error, const cloud::storage::Metadata* metadata) {
        // On the SDK thread: keep only what the caller will get, and let the engine thread run it.
        auto copy = std::make_shared<std::optional<cloud::storage::Metadata>>();
        // An empty optional stands for failure and reaches the caller as null. On success the
        // caller gets a pointer into this shared copy, which lives only as long as the queued
        // work, so metadata needed later must be copied.
        if (error == cloud::storage::Error::None && metadata) *copy = *metadata;
        handToEngineThread([completion, copy] {
            if (completion) completion(copy->has_value() ? &copy->value() : nullptr);
        });
    });
}

void FireUtils::Storage::getFile(const std::string& path, const std::string& localPath,
                                 const std::function<void(bool)>& completion) {
    if (!_rootRef->isValid()) return;
    _rootRef->child(path).getFile(localPath, [completion](cloud::storage::Error error, std::size_t) {
        const bool ok = error == cloud::storage::Error::None;
        handToEngineThread([completion, ok] {
            if (completion) completion(ok);
        });
    });
}

void FireUtils::resetForTesting() {
    _rcInst = nullptr;
    *_rootRef = cloud::storage::StorageReference();
}
