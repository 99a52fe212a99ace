/*
 * Runs the whole desktop host in-process, without a window, and checks its exit code, printed
 * text, frame count and game time. HostRun prepares options that point at a test engine's folders,
 * builds a HostProgram around an application factory and keeps the results after the host is gone.
 * Small probe applications note what the game would see during its launch and write it into
 * variables of the test. Since a host ends its game for good, a test that runs again after a
 * finished game calls Director::reset() first. The last test covers the language lookup, which
 * needs only environment variables.
 */
#include "HostProgram.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "StandInApplication.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RandomEngine.h"
#include "engine/textures/Texture2D.h"
#include "sdk/java/JavaSimulation.h"
#include "tests/support/TestEngine.h"

namespace {

// A launch that fails, or one that ends the game after a number of frames.
class ScriptedApplication : public engine::Application {
public:
    explicit ScriptedApplication(bool launches) : _launches(launches) {}
    bool applicationDidFinishLaunching() override { return _launches; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    bool _launches;
};

// Used when a test names no factory. Each call makes a new application, because the host takes
// ownership of the one it is given.
StartedApplication standIn() {
    return {std::make_unique<StandInApplication>(), false};
}

// The streams gather text over all runs of one test, so a test that checks the messages of several
// runs has to empty them in between.
class HostRun : public ::testing::Test {
protected:
    // Both folders are replaced so that a run reads the test's resources and writes to its own
    // folder instead of the player's. The frame size stays at its default, 1280x720.
    HostOptions headless() const {
        HostOptions options = HostOptions::defaults();
        options.headless = true;
        options.fast = true;
        options.assetsFolder = engine.resourceRoot();
        options.dataFolder = engine.writablePath();
        return options;
    }
    std::string writeScript(const std::string& text) const {
        const std::string path = engine.writablePath() + "script.txt";
        // The unnamed stream is closed at the end of this statement, so the script is complete on
        // disk before a host opens it. Each call overwrites the script of the call before.
        std::ofstream(path) << text;
        return path;
    }
    int run(const HostOptions& options, HostProgram::ApplicationFactory factory = standIn) {
        HostProgram host(options, out, errors, std::move(factory));
        const int code = host.run();
        // Copied out here because the host is destroyed on return.
        frames = host.getFramesRun();
        gameTime = host.getGameTime();
        return code;
    }

    testing_support::TestEngine engine;
    std::ostringstream out, errors;
    long long frames = 0;
    double gameTime = 0.0;
};

}  // namespace

TEST_F(HostRun, StopsAtTheFrameOrTimeLimitInSteadyFrameSteps) {
    HostOptions options = headless();
    options.frames = 10;
    EXPECT_EQ(run(options), 0) << errors.str();
    EXPECT_EQ(frames, 10);
    EXPECT_NEAR(gameTime, 10.0 / 60.0, 1e-9);

    // A host ends its game for good; the next run starts from a fresh engine, as a new process would.
    engine::Director::reset();
    // A negative frame count lifts that limit and leaves the time limit to end the run: 1 second
    // in steps of 1/60 makes 60 frames.
    options.frames = -1;
    options.seconds = 1.0;
    EXPECT_EQ(run(options), 0) << errors.str();
    EXPECT_EQ(frames, 60);
}

TEST_F(HostRun, ScriptedInputDrivesTheScreensAndTheTraceNamesThem) {
    // The stand-in's button lies in the middle of the lower half of the 1280x720 frame.
    HostOptions options = headless();
    options.trace = true;
    options.seconds = 5.0;
    // The tap opens HostShapes, the first back key returns to HostStart and the second, pressed
    // there, ends the game. The limit of 5 seconds only stops a run in which that fails.
    options.scriptFile = writeScript("0.5 tap 640 472\n1.0 key back\n1.5 key back\n");
    options.screenshotFile = engine.writablePath() + "last.png";
    EXPECT_EQ(run(options), 0) << errors.str();
    EXPECT_EQ(out.str(), "screen HostStart\nscreen HostShapes\nscreen HostStart\n");
    // The last back key ended the game on its start screen, well before the time limit.
    EXPECT_LT(gameTime, 2.0);
    int width = 0, height = 0;
    // The size is read back from the written file, which shows that the screenshot exists and
    // covers the full frame.
    ASSERT_TRUE(engine::Texture2D::readImageSize(options.screenshotFile, width, height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
}

TEST_F(HostRun, TheFrameSizeReachesTheViewBeforeTheLaunch) {
    HostOptions options = headless();
    options.width = 960;
    options.height = 540;
    options.frames = 1;
    engine::Size seenAtLaunch;
    // The application belongs to the host once it is handed over, so the probe reports through a
    // reference to a variable of the test, which outlives the run.
    class Probe : public engine::Application {
    public:
        explicit Probe(engine::Size& seen) : _seen(seen) {}
        bool applicationDidFinishLaunching() override {
            // Read during the launch, since a size set later would be too late for a game that
            // lays out its first screen here.
            _seen = engine::Director::getInstance()->getOpenGLView()->getFrameSize();
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}

    private:
        engine::Size& _seen;
    };
    EXPECT_EQ(run(options,
                  [&] {
                      return StartedApplication{std::make_unique<Probe>(seenAtLaunch), true};
                  }),
              0);
    EXPECT_EQ(seenAtLaunch.width, 960);
    EXPECT_EQ(seenAtLaunch.height, 540);
    // The data folder given in the options has become the folder that the game writes to.
    EXPECT_EQ(engine::FileUtils::getInstance().getWritablePath(), engine.writablePath());
}

TEST_F(HostRun, ASeedMakesTheGamesRandomnessRepeat) {
    // The draws the game makes at its launch, for each run.
    class Probe : public engine::Application {
    public:
        explicit Probe(std::vector<int>& draws) : _draws(draws) {}
        bool applicationDidFinishLaunching() override {
            // The wide range makes it practically impossible for two different seeds to give the
            // same four numbers by chance.
            for (int i = 0; i < 4; ++i) _draws.push_back(engine::RandomEngine::getInstance().randomInt(0, 1 << 30));
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}

    private:
        std::vector<int>& _draws;
    };
    // Each run starts from a reset director and differs from the others in nothing but its seed,
    // so equal draws can be put down to the seed.
    auto drawsOfARun = [this](std::optional<std::uint32_t> seed) {
        std::vector<int> draws;
        HostOptions options = headless();
        options.frames = 1;
        options.seed = seed;
        engine::Director::reset();
        EXPECT_EQ(run(options, [&] { return StartedApplication{std::make_unique<Probe>(draws), true}; }), 0);
        return draws;
    };
    const std::vector<int> first = drawsOfARun(7u);
    EXPECT_EQ(drawsOfARun(7u), first);
    EXPECT_NE(drawsOfARun(8u), first);
}

TEST_F(HostRun, AFastRunHasTheSimulatedDeviceReportBeforeEachFrame) {
    // A report the device would make seconds later (an ad loaded) reaches the game in the first
    // frame after it was asked for, however little wall-clock time the fast frames take.
    std::uint64_t frameOfReport = 0;
    class Probe : public engine::Application {
    public:
        explicit Probe(std::uint64_t& frame) : _frame(frame) {}
        bool applicationDidFinishLaunching() override {
            // The callbacks copy this pointer instead of capturing the probe, so they depend only
            // on the test's variable being alive when they run.
            std::uint64_t* frame = &_frame;
            sdk::java::JavaSimulation::getInstance().post(
                [frame] {
                    // The frame number is read inside the inner task, so it tells when the engine
                    // thread ran the report and not when the device made it.
                    engine::Director::runOnEngineThread(
                        [frame] { *frame = engine::Director::getInstance()->getTotalFrames(); });
                },
                30.0);
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}

    private:
        std::uint64_t& _frame;
    };
    HostOptions options = headless();
    // Three frames cover only 0.05 seconds of game time, far less than the delay of 30, so the
    // report can arrive only if the fast run hurries the device along.
    options.frames = 3;
    engine::Director::reset();
    EXPECT_EQ(run(options, [&] { return StartedApplication{std::make_unique<Probe>(frameOfReport), true}; }), 0);
    // The variable starts at 0, so 1 also proves that the report came at all.
    EXPECT_EQ(frameOfReport, 1u) << "handed over during the first frame";
}

TEST_F(HostRun, FailuresToStartAreReportedAndRunNoFrame) {
    struct Case {
        const char* what;
        int code;
        const char* message;
    };
    HostOptions noPack = headless();
    noPack.assetsFolder = engine.writablePath() + "no-such-pack";
    HostOptions badScript = headless();
    badScript.scriptFile = writeScript("1 tap\n");
    HostOptions missingScript = headless();
    missingScript.scriptFile = engine.writablePath() + "absent.txt";
    // Exit code 2 stands for a script that cannot be used; 1 stands for the other failures, which
    // concern the content pack, the factory or the launch.
    const std::vector<std::tuple<Case, HostOptions, HostProgram::ApplicationFactory>> cases{
        {{"no content pack", 1, "no content pack"}, noPack, standIn},
        {{"a broken script", 2, "line 1"}, badScript, standIn},
        {{"a missing script", 2, "cannot be read"}, missingScript, standIn},
        {{"a hook that makes nothing", 1, "made no application"},
         headless(),
         [] {
             return StartedApplication{nullptr, true};
         }},
        {{"a failed launch", 1, "launch failed"},
         headless(),
         [] {
             return StartedApplication{std::make_unique<ScriptedApplication>(false), true};
         }},
    };
    for (const auto& [c, options, factory] : cases) {
        // Without this, a message left by an earlier case could satisfy the search below.
        errors.str("");
        EXPECT_EQ(run(options, factory), c.code) << c.what;
        EXPECT_NE(errors.str().find(c.message), std::string::npos) << c.what << " said: " << errors.str();
        EXPECT_EQ(frames, 0) << c.what;
    }
}

TEST(HostLanguage, TheLocaleNamesTheLanguageWhenItHasOne) {
    struct Case {
        const char* language;  // LANGUAGE
        const char* all;       // LC_ALL
        const char* lang;      // LANG
        const char* expected;
    };
    // LANGUAGE wins over LANG and only its first entry counts, so "fr:en" gives "fr". A territory
    // and an encoding are cut off, as in "vi_VN.UTF-8", but a plain "pt" is enough.
    const Case cases[] = {
        {nullptr, nullptr, "vi_VN.UTF-8", "vi"}, {"fr:en", nullptr, "vi_VN.UTF-8", "fr"},
        {nullptr, "C", "de_DE.UTF-8", "de"},  // "C" names none: the next variable does
        {nullptr, "POSIX", nullptr, ""},         {nullptr, nullptr, "english", ""},
        {nullptr, nullptr, "pt", "pt"},
    };
    // No case sets LC_MESSAGES, but it is cleared with the rest so that the machine's own value
    // cannot decide a result.
    const char* const variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* variable : variables) {
        // Kept as strings, because the pointer from getenv may not survive the changes made to the
        // environment below.
        if (const char* value = std::getenv(variable)) saved.emplace_back(variable, value);
    }
    for (const Case& c : cases) {
        // Clears what the previous case set; a null field then means that its variable is absent.
        for (const char* variable : variables) ::unsetenv(variable);
        if (c.language) ::setenv("LANGUAGE", c.language, 1);
        if (c.all) ::setenv("LC_ALL", c.all, 1);
        if (c.lang) ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(HostProgram::languageFromEnvironment(), c.expected) << (c.lang ? c.lang : "");
    }
    for (const char* variable : variables) ::unsetenv(variable);
    for (const auto& [variable, value] : saved) ::setenv(variable.c_str(), value.c_str(), 1);
}
