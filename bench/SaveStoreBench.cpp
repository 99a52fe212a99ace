// What one wallet change costs inside a frame: every change writes through to the save store on the
// engine thread and the next read goes back to the file. Measured on the encrypted store the game
// uses and on a plain SQLite file in the same run, so the price of the encryption shows as a ratio.

#include "core/SaveManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A temporary folder with one store in it, removed afterwards.
class BenchStore {
public:
    explicit BenchStore(bool encrypted) {
        std::string pattern = (fs::temp_directory_path() / "sorvath-save-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        _folder = pattern;
        _store = std::make_unique<SaveManager>(_folder + "/data.db", encrypted);
        // Open (and, when keyed, derive the key) before measuring: the game does it once at launch.
        _store->setInt(SaveKey::GOLD, 0);
    }
    ~BenchStore() {
        _store.reset();
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }
    SaveManager& store() { return *_store; }

private:
    std::string _folder;
    std::unique_ptr<SaveManager> _store;
};

void setThenGet(SaveManager& store, int value) {
    store.setInt(SaveKey::GOLD, value);
    benchmark::DoNotOptimize(store.getInt(SaveKey::GOLD, 0));
}

void BM_SaveSetIntThenGetInt(benchmark::State& state) {
    BenchStore bench(state.range(0) != 0);
    int value = 0;
    for (auto _ : state) setThenGet(bench.store(), ++value);
    state.SetLabel(state.range(0) ? "keyed" : "unkeyed");
}
BENCHMARK(BM_SaveSetIntThenGetInt)->ArgName("keyed")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Both stores in turn, every iteration, so that disk noise falls on both alike; the counters give each
// latency and their ratio.
void BM_SaveKeyedAgainstUnkeyed(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchStore keyed(true);
    BenchStore unkeyed(false);
    double keyedSeconds = 0.0;
    double unkeyedSeconds = 0.0;
    int value = 0;
    for (auto _ : state) {
        ++value;
        const auto start = Clock::now();
        setThenGet(keyed.store(), value);
        const auto middle = Clock::now();
        setThenGet(unkeyed.store(), value);
        const auto end = Clock::now();
        keyedSeconds += std::chrono::duration<double>(middle - start).count();
        unkeyedSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    if (iterations == 0.0 || unkeyedSeconds == 0.0) return;
    state.counters["keyed_us"] = keyedSeconds / iterations * 1e6;
    state.counters["unkeyed_us"] = unkeyedSeconds / iterations * 1e6;
    state.counters["keyed_over_unkeyed"] = keyedSeconds / unkeyedSeconds;
}
BENCHMARK(BM_SaveKeyedAgainstUnkeyed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
