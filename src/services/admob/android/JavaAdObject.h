#pragma once

#include <string>

#include "sdk/jni/Jni.h"

namespace corvane::admob::android {

// What the Android clients share: making their Java object and calling it.
namespace java_ad {

// A global reference to a new object of the class, built with the activity and the client's
// handle; null when the Java side could not make one.
jobject create(const std::string& className, jlong handle);
// Calls a method returning nothing; nothing when the object is null.
void call(jobject object, const std::string& method, const std::string& signature,
          const sdk::jni::JavaArguments& arguments = {});
// Calls a method taking one text as a new Java string, released after the call.
void callWithText(jobject object, const std::string& method, const std::string& signature,
                  const std::string& text, const sdk::jni::JavaArguments& more = {});
float callFloat(jobject object, const std::string& method);
// Calls "destroy" first when asked, then drops the global reference.
void release(jobject& object, bool destroyFirst);

}  // namespace java_ad
}  // namespace corvane::admob::android
