#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/jni/Jni.h"

// The device and store questions the game asks outside the ads, over the app's Java helper
// "com.corvane.CorvaneHelper" and the engine's helper. Engine thread only, except the network
// report, which only stores a flag.
namespace corvane::common {

// The store id of another game of the maker, set by init.
extern std::string _otherGameId;
// The last network state the Java helper reported; read by nothing in the game.
extern std::atomic<bool> _isNetworkConnected;

void init(const std::string& otherGameId);
int getDeviceMemorySize();
// Milliseconds since 1970 of the first install; 0 when the device does not say.
std::int64_t getAppFirstInstallDate();
// True without asking the device unless the remote switch "enable_network_dialog" is on.
bool isNetworkConnected();
// Always asks the device.
bool isNetworkConnectedNew();
void showMoreAppInStore();
void openPolicy();

// The integer a decimal text begins with (after white space and a sign); none when it does not
// begin with one or the number does not fit in 64 bits.
std::optional<std::int64_t> parseLeadingInteger(const std::string& text);

void resetForTesting();

}  // namespace corvane::common

extern "C" void Java_com_corvane_CorvaneHelper_nativeOnNetworkChanged(JNIEnv* env, jclass helper, jboolean connected);
