/*
 * Tests the JNI bridge and the simulated VM behind it with a small Java class defined in C++. Each
 * fixture test registers that class, then reaches it through JniBridge by class name, method name
 * and signature. The tests cover signature parsing, static calls, failed lookups and object
 * lifetime, where objects live until their last reference is deleted.
 */
#include <gtest/gtest.h>

#include "sdk/jni/JavaVm.h"
#include "sdk/jni/JniBridge.h"
#include "tests/support/TestEngine.h"

using namespace sdk::jni;

namespace {

// Derives from _jobject so that the VM can hold it and destroy it through its references.
struct Counter : public _jobject {
    explicit Counter(const JavaClass* type, jlong start) : _jobject(type), value(start) {}
    ~Counter() override { ++destroyed; }
    jlong value;
    // Shared by all tests and never reset, so a test compares it with a value taken beforehand.
    static inline int destroyed = 0;
};

// A small class of our own, so the bridge is tested apart from the simulated app classes.
void registerCounterClass() {
    JavaVm::getInstance()
        .registerClass("org/sorvath/test/Counter")
        .constructor("(J)V",
                     [](JNIEnv&, const JavaClass& type, const JavaArguments& args) -> jobject {
                         // Handed over to the VM, which deletes it when the last reference goes.
                         return new Counter(&type, asLong(args[0]));
                     })
        .method("add", "(I)J",
                [](JNIEnv&, jobject self, const JavaArguments& args) {
                    // An unchecked downcast: it relies on this body being called only for objects
                    // of the class registered here.
                    auto* counter = static_cast<Counter*>(self);
                    counter->value += asInt(args[0]);
                    // Returns the new total as a jlong, matching the J in the signature; starting
                    // from 5, adding 3 gives 8.
                    return JavaValue{counter->value};
                })
        .method("label", "(Ljava/lang/String;)Ljava/lang/String;",
                [](JNIEnv& env, jobject self, const JavaArguments& args) {
                    const std::string prefix = env.getStringUTF(static_cast<jstring>(asObject(args[0])));
                    return JavaValue{static_cast<jobject>(
                        env.newStringUTF(prefix + std::to_string(static_cast<Counter*>(self)->value)))};
                })
        .staticMethod("answer", "()I", [](JNIEnv&, const JavaArguments&) { return JavaValue{jint(42)}; })
        .staticMethod("ready", "()Z", [](JNIEnv&, const JavaArguments&) { return JavaValue{JNI_TRUE}; })
        .staticMethod("name", "()Ljava/lang/String;", [](JNIEnv& env, const JavaArguments&) {
            return JavaValue{static_cast<jobject>(env.newStringUTF("counter"))};
        });
}

class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { registerCounterClass(); }
    testing_support::TestEngine engine;
};

}  // namespace

TEST(MethodSignature, ParsesParametersAndResult) {
    struct Case {
        const char* signature;
        bool valid;
        const char* parameters;
        char result;
    };
    // Parameters shrink to one letter each, and an array counts as an object: an int array
    // followed by a String array gives "LL".
    const Case cases[] = {
        {"()V", true, "", 'V'},
        {"(Landroid/app/Activity;J)V", true, "LJ", 'V'},
        {"(Ljava/lang/String;IZZ)V", true, "LIZZ", 'V'},
        {"(IIII)V", true, "IIII", 'V'},
        {"()F", true, "", 'F'},
        {"([I[Ljava/lang/String;)Ljava/lang/String;", true, "LL", 'L'},
        {"(Ljava/lang/String)V", false, "", 'V'},  // no ';'
        {"(Q)V", false, "", 'V'},
        {"()", false, "", 'V'},
        {"I)V", false, "", 'V'},
    };
    for (const Case& c : cases) {
        const MethodSignature parsed = MethodSignature::parse(c.signature);
        EXPECT_EQ(parsed.valid, c.valid) << c.signature;
        // For a malformed signature only the verdict is checked, not the other fields.
        if (!c.valid) continue;
        EXPECT_EQ(parsed.parameters, c.parameters) << c.signature;
        EXPECT_EQ(parsed.result, c.result) << c.signature;
    }
}

TEST_F(JniBridgeTest, StaticCallsAcceptDottedAndSlashedNames) {
    EXPECT_EQ(JniBridge::callStaticIntMethod("org.sorvath.test.Counter", "answer"), 42);
    EXPECT_EQ(JniBridge::callStaticIntMethod("org/sorvath/test/Counter", "answer"), 42);
    EXPECT_TRUE(JniBridge::callStaticBooleanMethod("org.sorvath.test.Counter", "ready"));
    // Counted just before the string call, so a Java string left behind by the bridge would show
    // as one object more.
    const std::size_t live = JavaVm::getInstance().liveObjectCount();
    EXPECT_EQ(JniBridge::callStaticStringMethod("org.sorvath.test.Counter", "name"), "counter");
    EXPECT_EQ(JavaVm::getInstance().liveObjectCount(), live) << "the returned string is released";
}

TEST_F(JniBridgeTest, FailedCallsGiveZeroValuesAndLeaveNoPendingException) {
    EXPECT_EQ(JniBridge::callStaticIntMethod("org.sorvath.test.Missing", "answer"), 0);
    // A failed lookup raises a Java exception in JNI, and the bridge has to clear it or it would
    // still be pending for the next call.
    EXPECT_EQ(JniBridge::callStaticIntMethod("org.sorvath.test.Counter", "missing"), 0);
    // The method exists, but not with this result type.
    EXPECT_FALSE(JniBridge::callStaticBooleanMethod("org.sorvath.test.Counter", "answer"));
    // Lookup goes by signature as well as name, so the int method "answer" is not found when a
    // string is asked for.
    EXPECT_EQ(JniBridge::callStaticStringMethod("org.sorvath.test.Counter", "answer"), "");
    EXPECT_FALSE(JniBridge::getEnv()->exceptionCheck());
    // Only a constructor taking a jlong is registered, so asking for one taking an int gives null.
    EXPECT_EQ(JniBridge::newObject("org.sorvath.test.Counter", "(I)V", {jint(1)}), nullptr);
}

TEST_F(JniBridgeTest, ObjectsLiveAsLongAsTheirReferences) {
    JNIEnv* env = JniBridge::getEnv();
    const int destroyedBefore = Counter::destroyed;
    jobject local = JniBridge::newObject("org/sorvath/test/Counter", "(J)V", {jlong(5)});
    ASSERT_NE(local, nullptr);
    jobject global = env->newGlobalRef(local);
    // From here the global reference alone keeps the counter alive.
    env->deleteLocalRef(local);
    EXPECT_EQ(asLong(JniBridge::callMethod(global, "add", "(I)J", {jint(3)})), 8);

    // Arguments of the wrong kind are refused, not reinterpreted.
    EXPECT_EQ(asLong(JniBridge::callMethod(global, "add", "(I)J", {jlong(3)})), 0);
    EXPECT_FALSE(env->exceptionCheck());

    jstring prefix = env->newStringUTF("n=");
    auto* label = static_cast<jstring>(
        asObject(JniBridge::callMethod(global, "label", "(Ljava/lang/String;)Ljava/lang/String;", {prefix})));
    // Still 8, which also proves that the refused call above did not change the value.
    EXPECT_EQ(JniBridge::toString(label), "n=8");
    env->deleteLocalRef(label);
    env->deleteLocalRef(prefix);

    // Deleting the local reference must not have destroyed the object, as the global one remained.
    EXPECT_EQ(Counter::destroyed, destroyedBefore);
    env->deleteGlobalRef(global);
    EXPECT_EQ(Counter::destroyed, destroyedBefore + 1);
    // A reference used after the object is gone is refused rather than followed.
    EXPECT_EQ(asLong(JniBridge::callMethod(global, "add", "(I)J", {jint(1)})), 0);
    // Deletes a reference that is already gone, which the VM has to tolerate.
    env->deleteGlobalRef(global);
    EXPECT_EQ(JniBridge::toString(nullptr), "");
}
