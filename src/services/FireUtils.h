#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sdk/cloud/Analytics.h"
#include "sdk/cloud/RemoteConfig.h"
#include "sdk/cloud/Storage.h"

// The game's thin wrapper over the cloud SDK: analytics, remote configuration and the game's
// cloud-storage bucket. Nothing else in the game talks to these services. Static only; every
// operation runs on the engine thread, and every storage completion is handed to it.
class FireUtils {
public:
    using Parameter = cloud::analytics::Parameter;
    using ParameterList = std::vector<Parameter>;

    FireUtils() = delete;

    // Creates the cloud app and connects the three services; stops silently where the SDK gives
    // no app or no instance.
    static void init();

    class Analytics {
    public:
        // No remote switch is checked here: whether to send is the caller's decision.
        static void logEvent(const char* name);
        static void logEvent(const char* name, const ParameterList& parameters);
        static void setUserProperty(const char* name, const char* value);
    };

    class RemoteConfig {
    public:
        static void setDefaults(const ParameterList& defaults);
        // The fetched value, else the registered default, else the caller's default.
        static bool getBool(const char* key, bool defaultValue);
        static std::string getString(const char* key, const std::string& defaultValue);
    };

    class Storage {
    public:
        // The metadata of a file of the bucket, or null when it cannot be had; on the engine
        // thread. With no storage the request is not made and the completion never runs.
        static void getMetadata(const std::string& path,
                                const std::function<void(const cloud::storage::Metadata*)>& completion);
        // Downloads a file of the bucket to a local path; true on success, on the engine thread.
        static void getFile(const std::string& path, const std::string& localPath,
                            const std::function<void(bool)>& completion);
    };

    // Null until init finds remote configuration.
    static cloud::remote_config::RemoteConfig* _rcInst;
    // The root of the game's bucket; empty until init finds storage. Never destroyed: a
    // reference released from a static destructor at exit would reach into the SDK.
    static cloud::storage::StorageReference* const _rootRef;

    // Back to before init. Tests only.
    static void resetForTesting();
};
