#pragma once

#include <cstdint>
#include <unordered_map>

#include "sdk/jni/Jni.h"

namespace corvane::admob::android {

// The clients of one kind that exist now, by the handle their Java object was given. A report
// from the Java side names its client only by that number; it is looked up here before anything
// is done with it, so a stale or unknown handle is ignored instead of followed. Engine thread only.
template <typename Client>
class LiveClients {
public:
    static jlong handleOf(const Client* client) { return static_cast<jlong>(reinterpret_cast<std::intptr_t>(client)); }
    static void add(Client* client) { clients()[handleOf(client)] = client; }
    static void remove(const Client* client) { clients().erase(handleOf(client)); }
    static Client* find(jlong handle) {
        if (handle == 0) return nullptr;
        auto it = clients().find(handle);
        return it == clients().end() ? nullptr : it->second;
    }

private:
    static std::unordered_map<jlong, Client*>& clients() {
        static auto* map = new std::unordered_map<jlong, Client*>();  // outlives every client
        return *map;
    }
};

}  // namespace corvane::admob::android
