/*
 * Registers simulated Java classes with the VM, keeps the state that native calls set on them, and
 * reports back through the game's native entry points. Reports are queued with post and run on one
 * worker thread, which looks up each entry point by symbol name at delivery. One mutex guards the
 * configuration, the ad list, the ads' changing state and the helper calls. It is not recursive,
 * so it is released before a report enters native code, which may call straight back into these
 * classes. Device memory and network state live in engine::Application instead.
 */
#include "sdk/java/JavaSimulation.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "sdk/jni/JavaVm.h"
#include "sdk/jni/JniBridge.h"

namespace sdk::java {

using jni::asBool;
using jni::asInt;
using jni::asLong;
using jni::asObject;
using jni::JavaArguments;
using jni::JavaClass;
using jni::JavaValue;
using jni::JavaVm;

// The native side sees this object as a plain jobject, and the class methods cast it back to Ad.
// The kind and handle are set here and not changed afterwards, which is why reports read them
// without the lock.
struct JavaSimulation::Ad : public _jobject {
    Ad(const JavaClass* javaClass, AdKind kind, jlong handle) : _jobject(javaClass) {
        state.kind = kind;
        state.handle = handle;
    }
    // Takes the simulation's mutex through forget, so an Ad must not be destroyed by code that
    // already holds that mutex: it would deadlock.
    ~Ad() override { JavaSimulation::getInstance().forget(this); }

    AdSnapshot state;  // guarded by the simulation's mutex
};

namespace {

using Ad = JavaSimulation::Ad;

// The names become part of both the Java class name and the native symbol, so their spelling has
// to match the game's entry points.
const char* kindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "Banner";
        case AdKind::Interstitial: return "Interstitial";
        case AdKind::Native: return "Native";
        case AdKind::Rewarded: return "Rewarded";
    }
    return "";
}

std::string adClassName(AdKind kind) { return std::string("com/corvane/admob/") + kindName(kind); }

// Follows JNI naming, where the package separators turn into underscores: Banner with "onLoaded"
// gives "Java_com_corvane_admob_Banner_onLoaded".
std::string entryName(AdKind kind, const char* report) {
    return std::string("Java_com_corvane_admob_") + kindName(kind) + "_" + report;
}

// Entry points, by their JNI signatures.
using HandleReport = void(JNIEnv*, jobject, jlong);
using HandleIntReport = void(JNIEnv*, jobject, jlong, jint);
using HandleBoolReport = void(JNIEnv*, jobject, jlong, jboolean);
using ClassReport = void(JNIEnv*, jclass);
using ClassBoolReport = void(JNIEnv*, jclass, jboolean);
using PaidReport = void(JNIEnv*, jclass, jstring, jlong, jstring, jint, jstring);

const char* const kAdmobHelper = "com/corvane/AdmobHelper";
const char* const kCorvaneHelper = "com/corvane/CorvaneHelper";

// Returns null after a warning when the game does not define the symbol, and callers then drop the
// report. The symbol carries no argument types, so the Function alias passed here has to agree
// with the native definition.
template <typename Function>
Function* entry(const std::string& symbol) {
    Function* function = JavaVm::getInstance().findNative<Function>(symbol);
    if (!function) engine::log::warning("Java side: no native method " + symbol);
    return function;
}

// The cast is unchecked: the argument must be a string, as the registered method signature
// promises.
std::string text(JNIEnv& env, const JavaValue& value) {
    return env.getStringUTF(static_cast<jstring>(asObject(value)));
}

// The result refers into the given configuration. With _config it may be used only while the mutex
// is held, so code that needs it later copies it.
const AdBehaviour& behaviourOf(const SimulationConfig& config, AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return config.banner;
        case AdKind::Interstitial: return config.interstitial;
        case AdKind::Native: return config.native;
        case AdKind::Rewarded: return config.rewarded;
    }
    return config.banner;
}

}  // namespace

JavaSimulation& JavaSimulation::getInstance() {
    // Left alive at exit, like the VM: the game may hold references to its objects until then.
    static JavaSimulation* instance = new JavaSimulation();
    return *instance;
}

// Runs inside the initialisation of getInstance's static, so nothing called from here may call
// getInstance again. The registered lambdas capture this instead.
JavaSimulation::JavaSimulation() { registerClasses(); }

// Applies the network state silently: unlike setNetworkConnected, it queues no report to the game.
// The lock ends before the application is updated.
void JavaSimulation::setConfig(const SimulationConfig& config) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _config = config;
    }
    // The device facts have one home, the engine's application, which the helpers read.
    engine::Application::setDeviceMemoryMB(config.deviceMemoryMb);
    engine::Application::setNetworkConnected(config.networkConnected);
}

SimulationConfig JavaSimulation::getConfig() const {
    SimulationConfig config;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        config = _config;
    }
    // The copies inside _config can be out of date, since setNetworkConnected changes the
    // application alone. The current values replace them here.
    config.deviceMemoryMb = engine::Application::getDeviceMemoryMB();
    config.networkConnected = engine::Application::isNetworkConnected();
    return config;
}

bool JavaSimulation::loadConfigFile(const std::string& path) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // A missing file leaves the current configuration as it is.
    if (!files.isFileExist(path)) return false;
    setConfig(SimulationConfig::fromJson(files.getStringFromFile(path)));
    return true;
}

bool JavaSimulation::loadConfigFromWritableFolder() {
    // The file name is appended directly, so the writable path has to end with a separator.
    return loadConfigFile(engine::FileUtils::getInstance().getWritablePath() + SimulationConfig::kFileName);
}

void JavaSimulation::flush() { _reports.flush(); }

void JavaSimulation::reset() {
    // Queued reports go first, so that ones waiting from before the reset are not delivered into
    // the fresh state.
    _reports.cancelAll();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Forgets the ads without deleting them, as the list does not own them. When such an ad is
        // freed later, forget finds no entry and changes nothing.
        _ads.clear();
        _helperCalls.clear();
        _adSdkReadyReported = false;
    }
    // Called after the lock is released because setConfig takes the same mutex. It also puts the
    // application's memory and network state back to the defaults.
    setConfig(SimulationConfig());
}

bool JavaSimulation::isReportThread() const { return _reports.isCurrentThread(); }

void JavaSimulation::post(std::function<void()> report, double delaySeconds) {
    _reports.post(std::move(report), delaySeconds);
}

// Takes the mutex itself, so a helper method calls it before locking for its own work.
void JavaSimulation::recordHelperCall(const std::string& call) {
    std::lock_guard<std::mutex> lock(_mutex);
    _helperCalls.push_back(call);
}

void JavaSimulation::forget(Ad* ad) {
    std::lock_guard<std::mutex> lock(_mutex);
    _ads.erase(std::remove(_ads.begin(), _ads.end(), ad), _ads.end());
}

// Returns copies made under the lock, so the caller can read them while the worker thread goes on
// changing the ads.
std::vector<AdSnapshot> JavaSimulation::ads(AdKind kind) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<AdSnapshot> result;
    for (const Ad* ad : _ads) {
        if (ad->state.kind == kind) result.push_back(ad->state);
    }
    return result;
}

std::vector<std::string> JavaSimulation::helperCalls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _helperCalls;
}

bool JavaSimulation::isDestroyed(const Ad* ad) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return ad->state.destroyed;
}

// Takes a reference to the ad for the time the report waits in the queue, and gives it back once
// the report has run or been skipped. When the reference can't be taken, nothing is queued.
void JavaSimulation::reportLater(Ad* ad, double delay, std::function<void(JNIEnv*, Ad*)> report) {
    JavaVm& vm = JavaVm::getInstance();
    if (!vm.retain(ad)) return;
    post(
        [this, ad, report = std::move(report)] {
            JavaVm& javaVm = JavaVm::getInstance();
            // Checked at delivery, not when queued: an ad loaded with a delay of 2 seconds and
            // destroyed after 1 reports nothing.
            if (!isDestroyed(ad)) report(javaVm.getEnv(), ad);
            // Done without the mutex held, because freeing the ad runs its destructor, which locks
            // it.
            javaVm.release(ad);
        },
        delay);
}

// Copies the behaviour at the time of the request, so a configuration set while the load is
// pending affects later loads and not this one. A load that does not fill reports the error code
// and leaves loaded false.
void JavaSimulation::reportLoad(Ad* ad) {
    AdBehaviour behaviour;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        behaviour = behaviourOf(_config, ad->state.kind);
    }
    reportLater(ad, behaviour.loadDelay, [this, behaviour](JNIEnv* env, Ad* target) {
        const AdKind kind = target->state.kind;
        if (behaviour.fills) {
            {
                std::lock_guard<std::mutex> lock(_mutex);
                // Set before the entry point is called, so a game that calls show() from within
                // onLoaded finds the ad ready.
                target->state.loaded = true;
            }
            if (auto* report = entry<HandleReport>(entryName(kind, "onLoaded"))) {
                report(env, target, target->state.handle);
            }
        } else if (auto* report = entry<HandleIntReport>(entryName(kind, "onFailedToLoad"))) {
            report(env, target, target->state.handle, behaviour.errorCode);
        }
    });
}

// Queues the close and settles its outcome at delivery from the shown flag. Any reward or flag
// values come from the configuration as it was when the close was requested.
void JavaSimulation::reportClose(Ad* ad, double delay) {
    AdBehaviour behaviour;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        behaviour = behaviourOf(_config, ad->state.kind);
    }
    reportLater(ad, delay, [this, behaviour](JNIEnv* env, Ad* target) {
        bool wasShown = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            wasShown = target->state.shown;
            // Clearing the flag lets one showing pay out once. If an automatic close and closeAd
            // are both queued for a rewarded ad with amount 10, the first delivered reports 10 and
            // the second reports 0.
            target->state.shown = false;
        }
        const jlong handle = target->state.handle;
        switch (target->state.kind) {
            case AdKind::Interstitial:
                if (auto* report = entry<HandleBoolReport>(entryName(AdKind::Interstitial, "onClosed"))) {
                    // The flag is true only when the ad was really shown and the configuration
                    // asks for it; a show() without a loaded ad therefore reports false.
                    report(env, target, handle, wasShown && behaviour.closedFlag ? JNI_TRUE : JNI_FALSE);
                }
                break;
            case AdKind::Rewarded:
                if (auto* report = entry<HandleIntReport>(entryName(AdKind::Rewarded, "onClosed"))) {
                    report(env, target, handle, wasShown ? behaviour.rewardAmount : 0);
                }
                break;
            case AdKind::Native:
                if (auto* report = entry<HandleReport>(entryName(AdKind::Native, "onClosed"))) {
                    report(env, target, handle);
                }
                break;
            // Banners have no close report.
            case AdKind::Banner: break;
        }
    });
}

// Copies the configured impression under the lock and queues it after releasing it. Does nothing
// when paid impressions are disabled.
void JavaSimulation::reportPaid(const std::string& adUnitId) {
    PaidImpression paid;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        paid = _config.paidImpression;
    }
    if (paid.enabled) reportPaidImpression(adUnitId, paid.valueMicros, paid.currency, paid.precision, paid.network);
}

void JavaSimulation::reportPaidImpression(const std::string& adUnitId, jlong valueMicros,
                                          const std::string& currency, jint precision,
                                          const std::string& network) {
    // The lambda copies its arguments, since the caller's strings may be gone by the time the
    // worker runs it.
    post(
        [=] {
            auto* report = entry<PaidReport>("Java_com_corvane_AdmobHelper_nativeOnPaidEvent");
            // Leaves before any local reference is created, so there is nothing to delete on this
            // path.
            if (!report) return;
            JNIEnv* env = JavaVm::getInstance().getEnv();
            jclass helper = env->findClass(kAdmobHelper);
            jstring id = env->newStringUTF(adUnitId);
            jstring money = env->newStringUTF(currency);
            jstring source = env->newStringUTF(network);
            report(env, helper, id, valueMicros, money, precision, source);
            // As a JVM does when the native method returns: the arguments' references end here.
            env->deleteLocalRef(id);
            env->deleteLocalRef(money);
            env->deleteLocalRef(source);
            env->deleteLocalRef(helper);
        },
        0.0);
}

// The caller must hold the mutex. Returns the earliest created match that is shown and not
// destroyed, or null. Native ads are matched by slot, the other kinds by ad unit id, and the
// unused argument is ignored.
JavaSimulation::Ad* JavaSimulation::findShown(AdKind kind, const std::string& adUnitId, int slot) const {
    for (Ad* ad : _ads) {
        const AdSnapshot& state = ad->state;
        if (state.kind != kind || !state.shown || state.destroyed) continue;
        if (kind == AdKind::Native ? state.slot == slot : state.adUnitId == adUnitId) return ad;
    }
    return nullptr;
}

// True means that a close was queued, not that the game has received it. The configured close
// delay is not applied, and banners and native ads are refused.
bool JavaSimulation::closeAd(AdKind kind, const std::string& adUnitId) {
    if (kind != AdKind::Interstitial && kind != AdKind::Rewarded) return false;
    Ad* ad = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ad = findShown(kind, adUnitId, -1);
    }
    if (!ad) return false;
    reportClose(ad, 0.0);
    return true;
}

bool JavaSimulation::clickNative(int slot) {
    Ad* ad = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ad = findShown(AdKind::Native, "", slot);
    }
    if (!ad) return false;
    // A tap on a native ad leaves the app for the advertiser; it stays shown.
    reportLater(ad, 0.0, [](JNIEnv* env, Ad* target) {
        if (auto* report = entry<HandleReport>(entryName(AdKind::Native, "onClosed"))) {
            report(env, target, target->state.handle);
        }
    });
    return true;
}

void JavaSimulation::setNetworkConnected(bool connected) {
    if (engine::Application::isNetworkConnected() == connected) return;
    // Changed before the report is queued, so a game that asks isNetworkConnected from inside the
    // callback already gets the new state.
    engine::Application::setNetworkConnected(connected);
    post(
        [connected] {
            auto* report = entry<ClassBoolReport>("Java_com_corvane_CorvaneHelper_nativeOnNetworkChanged");
            if (!report) return;
            JNIEnv* env = JavaVm::getInstance().getEnv();
            jclass helper = env->findClass(kCorvaneHelper);
            report(env, helper, connected ? JNI_TRUE : JNI_FALSE);
            env->deleteLocalRef(helper);
        },
        0.0);
}

// ---- the classes

void JavaSimulation::registerClasses() {
    registerAdClass(AdKind::Banner);
    registerAdClass(AdKind::Interstitial);
    registerAdClass(AdKind::Native);
    registerAdClass(AdKind::Rewarded);
    registerHelpers();
}

// Builds one Java class, with the methods its kind offers. The lambdas registered here outlive
// this function, so they capture the shared helpers record and load by value.
void JavaSimulation::registerAdClass(AdKind kind) {
    JavaClass& javaClass = JavaVm::getInstance().registerClass(adClassName(kind));

    // Every call is written down first, so tests can read what the native side asked for.
    auto record = [this](jobject self, const std::string& call) -> AdSnapshot& {
        // The caller must hold the mutex, and keep it for as long as it uses the returned
        // reference.
        AdSnapshot& state = static_cast<Ad*>(self)->state;
        state.calls.push_back(call);
        return state;
    };
    using Method = JavaClass::Method;
    // Wraps a body that returns nothing into the form the class expects. The reference to
    // javaClass is used during registration only and is not kept by the wrapped method.
    auto voidMethod = [&javaClass](const std::string& name, const std::string& signature,
                                   std::function<void(JNIEnv&, Ad*, const JavaArguments&)> body) {
        javaClass.method(name, signature, Method([body](JNIEnv& env, jobject self, const JavaArguments& args) {
                             body(env, static_cast<Ad*>(self), args);
                             return JavaValue{};
                         }));
    };

    javaClass.constructor("(Landroid/app/Activity;J)V",
                          [this, kind](JNIEnv& env, const JavaClass& type, const JavaArguments& args) -> jobject {
                              // Accepts only the VM's own activity. Anything else raises a Java
                              // exception and creates no ad.
                              if (asObject(args[0]) != JavaVm::getInstance().getActivity()) {
                                  env.raise("java.lang.IllegalArgumentException: not the activity");
                                  return nullptr;
                              }
                              auto* ad = new Ad(&type, kind, asLong(args[1]));
                              std::lock_guard<std::mutex> lock(_mutex);
                              // A plain pointer that keeps nothing alive; the ad's destructor
                              // takes it out again.
                              _ads.push_back(ad);
                              return ad;
                          });

    // Drops the loaded state until the new load reports. A null id keeps the one given to create.
    // The lock ends before reportLoad, which takes it again.
    auto load = [this, record](Ad* ad, const std::string& call, const std::string* adUnitId) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            AdSnapshot& state = record(ad, call);
            if (adUnitId) state.adUnitId = *adUnitId;
            state.loaded = false;
        }
        reportLoad(ad);
    };

    if (kind == AdKind::Banner || kind == AdKind::Native) {
        voidMethod("load", "()V", [load](JNIEnv&, Ad* ad, const JavaArguments&) { load(ad, "load()", nullptr); });
        voidMethod("destroy", "()V", [this, record](JNIEnv&, Ad* ad, const JavaArguments&) {
            std::lock_guard<std::mutex> lock(_mutex);
            // Marks the ad but does not free it. From here on its queued reports are skipped and
            // findShown passes it over.
            record(ad, "destroy()").destroyed = true;
        });
        voidMethod("show", "()V", [this, record](JNIEnv&, Ad* ad, const JavaArguments&) {
            std::string adUnitId;
            bool paid = false;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                AdSnapshot& state = record(ad, "show()");
                // Counts an impression when a loaded ad goes from hidden to shown. Calling show()
                // twice pays once, while show(), hide(), show() pays twice. An ad shown before it
                // was loaded pays nothing until it is hidden and shown again.
                paid = !state.shown && state.loaded;
                state.shown = true;
                adUnitId = state.adUnitId;
            }
            if (paid) reportPaid(adUnitId);
        });
        voidMethod("hide", "()V", [this, record](JNIEnv&, Ad* ad, const JavaArguments&) {
            std::lock_guard<std::mutex> lock(_mutex);
            record(ad, "hide()").shown = false;
        });
        // The banner registers a second setPosition with one argument; the signature tells the two
        // apart.
        voidMethod("setPosition", "(II)V", [this, record](JNIEnv&, Ad* ad, const JavaArguments& args) {
            std::lock_guard<std::mutex> lock(_mutex);
            AdSnapshot& state =
                record(ad, "setPosition(" + std::to_string(asInt(args[0])) + "," + std::to_string(asInt(args[1])) + ")");
            state.x = asInt(args[0]);
            state.y = asInt(args[1]);
        });
    }

    if (kind == AdKind::Banner) {
        voidMethod("create", "(Ljava/lang/String;)V", [this, record](JNIEnv& env, Ad* ad, const JavaArguments& args) {
            std::lock_guard<std::mutex> lock(_mutex);
            const std::string id = text(env, args[0]);
            record(ad, "create(" + id + ")").adUnitId = id;
        });
        voidMethod("setPosition", "(I)V", [this, record](JNIEnv&, Ad* ad, const JavaArguments& args) {
            std::lock_guard<std::mutex> lock(_mutex);
            // Stores a position code and leaves the pixel position x and y untouched.
            record(ad, "setPosition(" + std::to_string(asInt(args[0])) + ")").positionCode = asInt(args[0]);
        });
        // Both banner dimensions are constants, whatever has been loaded or positioned.
        javaClass.method("getHeightInPixels", "()F", [this, record](JNIEnv&, jobject self, const JavaArguments&) {
            std::lock_guard<std::mutex> lock(_mutex);
            record(self, "getHeightInPixels()");
            return JavaValue{jfloat(50.0f)};
        });
        javaClass.method("getWidthInPixels", "()F", [this, record](JNIEnv&, jobject self, const JavaArguments&) {
            std::lock_guard<std::mutex> lock(_mutex);
            record(self, "getWidthInPixels()");
            return JavaValue{jfloat(320.0f)};
        });
    }

    if (kind == AdKind::Native) {
        voidMethod("create", "(Ljava/lang/String;IZZ)V", [this, record](JNIEnv& env, Ad* ad, const JavaArguments& args) {
            std::lock_guard<std::mutex> lock(_mutex);
            const std::string id = text(env, args[0]);
            // A call with id "unit", 2, true and false is written down as
            // "create(unit,2,true,false)". The 2 becomes the slot by which clickNative finds the
            // ad.
            AdSnapshot& state = record(ad, "create(" + id + "," + std::to_string(asInt(args[1])) + "," +
                                               (asBool(args[2]) ? "true" : "false") + "," +
                                               (asBool(args[3]) ? "true" : "false") + ")");
            state.adUnitId = id;
            state.slot = asInt(args[1]);
            state.flagA = asBool(args[2]);
            state.flagB = asBool(args[3]);
        });
        voidMethod("setSize", "(II)V", [this, record](JNIEnv&, Ad* ad, const JavaArguments& args) {
            std::lock_guard<std::mutex> lock(_mutex);
            AdSnapshot& state =
                record(ad, "setSize(" + std::to_string(asInt(args[0])) + "," + std::to_string(asInt(args[1])) + ")");
            state.width = asInt(args[0]);
            state.height = asInt(args[1]);
        });
        voidMethod("setSizeAndPosition", "(IIII)V", [this, record](JNIEnv&, Ad* ad, const JavaArguments& args) {
            std::lock_guard<std::mutex> lock(_mutex);
            AdSnapshot& state = record(ad, "setSizeAndPosition(" + std::to_string(asInt(args[0])) + "," +
                                               std::to_string(asInt(args[1])) + "," + std::to_string(asInt(args[2])) +
                                               "," + std::to_string(asInt(args[3])) + ")");
            // Size comes before position: the arguments 300, 250, 10, 20 give width 300, height
            // 250, x 10 and y 20.
            state.width = asInt(args[0]);
            state.height = asInt(args[1]);
            state.x = asInt(args[2]);
            state.y = asInt(args[3]);
        });
    }

    if (kind == AdKind::Interstitial || kind == AdKind::Rewarded) {
        voidMethod("load", "(Ljava/lang/String;)V", [load](JNIEnv& env, Ad* ad, const JavaArguments& args) {
            const std::string id = text(env, args[0]);
            // Passing the address of the local id is fine because load copies the string before it
            // returns.
            load(ad, "load(" + id + ")", &id);
        });
        voidMethod("show", "()V", [this, record, kind](JNIEnv&, Ad* ad, const JavaArguments&) {
            bool loaded = false;
            bool autoClose = true;
            double closeDelay = 0.0;
            std::string adUnitId;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                AdSnapshot& state = record(ad, "show()");
                loaded = state.loaded;
                // One load pays for one show: a further show() needs another load first.
                state.loaded = false;
                state.shown = loaded;
                adUnitId = state.adUnitId;
                // This refers into _config, so the two values needed later are copied out before
                // the lock ends.
                const AdBehaviour& behaviour = behaviourOf(_config, kind);
                autoClose = behaviour.autoClose;
                closeDelay = behaviour.closeDelay;
            }
            if (!loaded) {
                // Nothing to show: the Java side reports the ad closed at once, unrewarded.
                reportClose(ad, 0.0);
                return;
            }
            reportPaid(adUnitId);
            // Without automatic closing the ad stays shown until closeAd is called.
            if (autoClose) reportClose(ad, closeDelay);
        });
    }
}

void JavaSimulation::registerHelpers() {
    JavaVm& vm = JavaVm::getInstance();
    using StaticMethod = JavaClass::StaticMethod;

    vm.registerClass(kAdmobHelper)
        .staticMethod("init", "()V", StaticMethod([this](JNIEnv&, const JavaArguments&) {
            recordHelperCall("AdmobHelper.init");
            double delay = 0.0;
            bool report = false;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                // The ad SDK reports ready once per process, however often init is called.
                report = _config.reportAdSdkReady && !_adSdkReadyReported;
                // Tested and set under one lock, so two threads calling init can't both queue the
                // report. If the configuration turns the report off, the flag stays false and a
                // later init can still send it.
                _adSdkReadyReported = _adSdkReadyReported || report;
                delay = _config.adSdkReadyDelay;
            }
            if (report) {
                post(
                    [] {
                        auto* ready = entry<ClassReport>("Java_com_corvane_AdmobHelper_nativeOnInitialized");
                        if (!ready) return;
                        JNIEnv* env = JavaVm::getInstance().getEnv();
                        jclass helper = env->findClass(kAdmobHelper);
                        ready(env, helper);
                        env->deleteLocalRef(helper);
                    },
                    delay);
            }
            return JavaValue{};
        }));

    vm.registerClass(kCorvaneHelper)
        .staticMethod("init", "()V", StaticMethod([this](JNIEnv&, const JavaArguments&) {
            recordHelperCall("CorvaneHelper.init");
            return JavaValue{};
        }))
        .staticMethod("getAppFirstInstallTime", "()Ljava/lang/String;",
                      StaticMethod([this](JNIEnv& env, const JavaArguments&) {
                          recordHelperCall("CorvaneHelper.getAppFirstInstallTime");
                          // Reads the configuration on each call, so a later setConfig changes the
                          // answer.
                          return JavaValue{static_cast<jobject>(env.newStringUTF(getConfig().firstInstallTime))};
                      }))
        .staticMethod("isNetworkConnected", "()Z", StaticMethod([this](JNIEnv&, const JavaArguments&) {
            recordHelperCall("CorvaneHelper.isNetworkConnected");
            // Asks the application, the same place setNetworkConnected writes to, so this answer
            // and the change report agree.
            return JavaValue{engine::Application::isNetworkConnected() ? JNI_TRUE : JNI_FALSE};
        }));

    vm.registerClass(jni::JniBridge::kEngineHelperClass)
        .staticMethod("getMemoryInMb", "()I", StaticMethod([this](JNIEnv&, const JavaArguments&) {
            recordHelperCall("EngineHelper.getMemoryInMb");
            return JavaValue{jint(engine::Application::getDeviceMemoryMB())};
        }));
}

}  // namespace sdk::java
