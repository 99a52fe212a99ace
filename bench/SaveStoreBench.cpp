// What one wallet change costs inside a frame: every change writes through to the save store on the
// engine thread and the next read goes back to the file.
//
// The floor is the same insert-or-replace on a bare SQLite file without a key, in the same journal
// and syncing modes as the game's store (WAL, synchronous=NORMAL), through one prepared statement:
// what any write of one number to SQLite costs here. BM_SaveWriteAgainstFloor prints the game's
// encrypted write over that floor as game_over_floor; the store aims at 2 or less.

#include "core/SaveManager.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A temporary folder, removed afterwards.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "sorvath-save-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        _path = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    std::string file(const char* name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// The game's store in a folder of its own.
class BenchStore {
public:
    explicit BenchStore(bool encrypted)
        : _store(std::make_unique<SaveManager>(_folder.file("data.db"), encrypted)) {
        // Open (and, when keyed, derive the key) before measuring: the game does it once at launch.
        _store->setInt(SaveKey::GOLD, 0);
    }
    SaveManager& store() { return *_store; }

private:
    BenchFolder _folder;
    std::unique_ptr<SaveManager> _store;
};

// The floor: a plain SQLite file and one prepared insert-or-replace of a number.
class FloorStore {
public:
    FloorStore() {
        if (sqlite3_open_v2(_folder.file("floor.db").c_str(), &_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
            sqlite3_exec(_db,
                         "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                         "CREATE TABLE IF NOT EXISTS DATA (KEY INTEGER PRIMARY KEY, VALUE);",
                         nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO DATA (KEY, VALUE) VALUES(?, ?);", -1, &_insert,
                               nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "floor store: %s\n", sqlite3_errmsg(_db));
            std::abort();
        }
    }
    ~FloorStore() {
        sqlite3_finalize(_insert);
        sqlite3_close_v2(_db);
    }
    void write(int value) {
        sqlite3_bind_int(_insert, 1, static_cast<int>(SaveKey::GOLD));
        sqlite3_bind_double(_insert, 2, static_cast<double>(value));
        if (sqlite3_step(_insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(_insert);
    }

private:
    BenchFolder _folder;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _insert = nullptr;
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

void BM_SaveSetInt(benchmark::State& state) {
    BenchStore bench(true);
    int value = 0;
    for (auto _ : state) bench.store().setInt(SaveKey::GOLD, ++value);
}
BENCHMARK(BM_SaveSetInt)->Unit(benchmark::kMicrosecond);

void BM_SaveGetInt(benchmark::State& state) {
    BenchStore bench(true);
    bench.store().setInt(SaveKey::GOLD, 1234);
    for (auto _ : state) benchmark::DoNotOptimize(bench.store().getInt(SaveKey::GOLD, 0));
}
BENCHMARK(BM_SaveGetInt)->Unit(benchmark::kMicrosecond);

void BM_FloorInsertOrReplace(benchmark::State& state) {
    FloorStore floor;
    int value = 0;
    for (auto _ : state) floor.write(++value);
}
BENCHMARK(BM_FloorInsertOrReplace)->Unit(benchmark::kMicrosecond);

// Both stores in turn, every iteration, so that disk noise falls on both alike; the counters give each
// latency and their ratio: the price of the encryption.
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

// The game's encrypted write and the floor in turn, every iteration, so that disk noise falls on both
// alike; the counters give each latency and their ratio.
void BM_SaveWriteAgainstFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchStore game(true);
    FloorStore floor;
    double gameSeconds = 0.0;
    double floorSeconds = 0.0;
    int value = 0;
    for (auto _ : state) {
        ++value;
        const auto start = Clock::now();
        game.store().setInt(SaveKey::GOLD, value);
        const auto middle = Clock::now();
        floor.write(value);
        const auto end = Clock::now();
        gameSeconds += std::chrono::duration<double>(middle - start).count();
        floorSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    if (iterations == 0.0 || floorSeconds == 0.0) return;
    state.counters["game_us"] = gameSeconds / iterations * 1e6;
    state.counters["floor_us"] = floorSeconds / iterations * 1e6;
    state.counters["game_over_floor"] = gameSeconds / floorSeconds;
}
BENCHMARK(BM_SaveWriteAgainstFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
