#include "core/SaveManager.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <sqlcipher/sqlite3.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The key comes from the build (CMake cache variable SORVATH_SAVE_KEY). It is the same for every
// installation so that existing saves stay readable; it is never logged.
constexpr char kSaveKey[] = SORVATH_SAVE_KEY;
static_assert(sizeof(kSaveKey) - 1 == 13, "the save key is 13 characters");

// Table names go into SQL text, so only plain identifiers are accepted.
bool isPlainIdentifier(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// The stored value keeps two decimals exactly as the text "%.2f" gives them, as the game has always
// saved its numbers: 0.125 is 0.12 (an exact tie goes to the even digit) and 2.675 is 2.67 (in binary
// it lies just below the half). Scaling by 100 and rounding gets both wrong.
double toTwoDecimals(double value) {
    if (!std::isfinite(value)) return value;
    // "%.2f" of the largest double is 309 digits and the decimals.
    char text[400];
    std::snprintf(text, sizeof(text), "%.2f", value);
    return std::strtod(text, nullptr);
}

// What a file that is there but cannot be read answers: damaged, or keyed by another build.
bool isUnreadableFile(int resultCode) {
    const int primary = resultCode & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite's companions of a database file in WAL mode; they belong to the file they sit beside.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm"};
constexpr int kMaxKeptUnreadableFiles = 1000;

int truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

// A prepared statement, finalized when it goes out of scope.
class SaveManager::Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(_handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return _handle; }
    sqlite3_stmt** out() { return &_handle; }

private:
    sqlite3_stmt* _handle = nullptr;
};

SaveManager::SaveManager() : _readBuffer(kReadBufferSize) {}

SaveManager::SaveManager(std::string databasePath, bool encrypted)
    : _fixedPath(std::move(databasePath)), _encrypted(encrypted), _readBuffer(kReadBufferSize) {}

SaveManager::~SaveManager() { closeDb(); }

const std::vector<std::string>& SaveManager::getTableNames() {
    static const std::vector<std::string> names{"DATA"};
    return names;
}

std::string SaveManager::getDatabasePath() const {
    if (!_fixedPath.empty()) return _fixedPath;
    return engine::FileUtils::getInstance().getWritablePath() + kFileName;
}

void SaveManager::reportFailure(const char* what, int resultCode) {
    if (_failureReported) return;
    _failureReported = true;
    engine::log::error(engine::log::format("Save store: %s %s (%s); progress reads as defaults and is not saved",
                                           what, kFileName, sqlite3_errstr(resultCode)));
}

void SaveManager::init() {
    if (engine::FileUtils::getInstance().isFileExist(getDatabasePath())) return;
    openDb();
}

bool SaveManager::openDb() {
    const std::string path = getDatabasePath();
    if (_db && path == _openPath) return true;
    closeDb();

    const char* failure = nullptr;
    int rc = openConnection(path, failure);
    if (_encrypted && isUnreadableFile(rc)) {
        // Left as it is, such a file makes every write of the run do nothing and the player loses the
        // whole session. It is kept for a later rescue and the run goes on with a fresh store; when it
        // cannot be moved, the store stays as it is, reading defaults. A plain store is a tool's view
        // of a file and never moves it.
        closeDb();
        const std::string keptAs = moveAside(path);
        if (!keptAs.empty()) {
            engine::log::warning(engine::log::format(
                "Save store: %s could not be read (%s); kept as %s, starting a fresh store", kFileName,
                sqlite3_errstr(rc), std::filesystem::path(keptAs).filename().c_str()));
        }
        rc = openConnection(path, failure);
    }
    if (rc != SQLITE_OK) reportFailure(failure, rc);
    return _db != nullptr;
}

int SaveManager::openConnection(const std::string& path, const char*& failure) {
    // 1. Open, creating the file when it is absent.
    failure = "cannot open";
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return rc;
    }
    _db = db;
    _openPath = path;
    // 2. Key it before anything reads a page.
    if (_encrypted) {
        failure = "cannot key";
        rc = sqlite3_key(db, kSaveKey, static_cast<int>(sizeof(kSaveKey) - 1));
        if (rc != SQLITE_OK) return rc;
    }
    // 3. Every wallet change writes through on the engine thread, so a write must not wait for the disk:
    //    in WAL mode with NORMAL syncing a commit is a plain append to the log. A returned write still
    //    survives a killed process (the system holds it); only a power cut may lose the last ones. The
    //    syncing mode belongs to the connection, so both are set on every open. This is the first
    //    statement that reads a page, so a wrong key or a damaged header shows here.
    failure = "cannot read";
    rc = execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    if (rc != SQLITE_OK) return rc;
    // 4. The table, also in a file left empty by an interrupted first launch.
    rc = createTablesIn(getTableNames());
    if (rc != SQLITE_OK) return rc;
    // 5. Every row once, so that a damaged page shows now rather than as progress that silently reads
    //    as the defaults later. The save is small; the pages stay cached for the reads that follow.
    return readEveryRow();
}

int SaveManager::readEveryRow() {
    Statement statement;
    const int rc = sqlite3_prepare_v2(_db, ("SELECT KEY, VALUE FROM \"" + table() + "\";").c_str(), -1,
                                      statement.out(), nullptr);
    if (rc != SQLITE_OK) return rc;
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE) return SQLITE_OK;
        if (step != SQLITE_ROW) return step;
        // Loads the value's overflow pages too.
        sqlite3_column_blob(statement.get(), 1);
    }
}

std::string SaveManager::moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (int n = 1; n <= kMaxKeptUnreadableFiles; ++n) {
        const std::string target = path + ".unreadable-" + std::to_string(n);
        bool taken = fs::exists(target, error) || error;
        for (const char* suffix : kCompanionSuffixes) {
            taken = taken || fs::exists(target + suffix, error) || error;
        }
        if (taken) continue;
        fs::rename(path, target, error);
        if (error) return {};
        // The log of the unreadable file must not be replayed into the fresh one.
        for (const char* suffix : kCompanionSuffixes) {
            if (fs::exists(path + suffix, error)) fs::rename(path + suffix, target + suffix, error);
        }
        return target;
    }
    return {};
}

void SaveManager::closeDb() {
    if (!_db) return;
    sqlite3_close_v2(_db);
    _db = nullptr;
    _openPath.clear();
}

void SaveManager::createTables(const std::vector<std::string>& tableNames) {
    if (!openDb()) return;
    const int rc = createTablesIn(tableNames);
    if (rc != SQLITE_OK) reportFailure("cannot read", rc);
}

int SaveManager::createTablesIn(const std::vector<std::string>& tableNames) {
    std::string batch;
    for (const std::string& name : tableNames) {
        if (!isPlainIdentifier(name)) continue;
        batch += "CREATE TABLE IF NOT EXISTS \"" + name + "\" (KEY INTEGER PRIMARY KEY, VALUE);";
    }
    if (batch.empty()) return SQLITE_OK;
    return execute(batch);
}

int SaveManager::execute(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    return rc;
}

bool SaveManager::prepare(Statement& statement, const std::string& sql) {
    return sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()), statement.out(), nullptr) ==
           SQLITE_OK;
}

bool SaveManager::prepareWrite(Statement& statement, const std::string& table, int key) {
    if (!isPlainIdentifier(table) || !openDb()) return false;
    if (!prepare(statement, "INSERT OR REPLACE INTO \"" + table + "\" (KEY, VALUE) VALUES(?, ?);")) return false;
    sqlite3_bind_int(statement.get(), 1, key);
    return true;
}

bool SaveManager::selectValue(Statement& statement, const std::string& table, int key) {
    _missing = true;
    if (!isPlainIdentifier(table) || !openDb()) return false;
    if (!prepare(statement, "SELECT VALUE FROM \"" + table + "\" WHERE KEY=?;")) return false;
    sqlite3_bind_int(statement.get(), 1, key);
    return sqlite3_step(statement.get()) == SQLITE_ROW && sqlite3_column_type(statement.get(), 0) != SQLITE_NULL;
}

// ---- writes

bool SaveManager::writeText(const std::string& table, int key, const std::string& text) {
    Statement statement;
    if (!prepareWrite(statement, table, key)) return false;
    sqlite3_bind_text(statement.get(), 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool SaveManager::writeReal(const std::string& table, int key, double value) {
    Statement statement;
    if (!prepareWrite(statement, table, key)) return false;
    if (std::isnan(value)) {
        sqlite3_bind_null(statement.get(), 2);
    } else {
        sqlite3_bind_double(statement.get(), 2, toTwoDecimals(value));
    }
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool SaveManager::writeBlob(const std::string& table, int key, const void* bytes, std::size_t byteCount) {
    Statement statement;
    if (byteCount > static_cast<std::size_t>(INT_MAX) || !prepareWrite(statement, table, key)) return false;
    // An empty list is still a blob (binding a null pointer would store no value at all).
    if (byteCount == 0 || !bytes) {
        sqlite3_bind_zeroblob(statement.get(), 2, 0);
    } else {
        sqlite3_bind_blob(statement.get(), 2, bytes, static_cast<int>(byteCount), SQLITE_STATIC);
    }
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

// ---- reads

std::string SaveManager::readText(const std::string& table, int key, const std::string& defaultValue) {
    Statement statement;
    if (!selectValue(statement, table, key)) return defaultValue;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    if (!text) return defaultValue;
    _missing = false;
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0)));
}

double SaveManager::readReal(const std::string& table, int key, double defaultValue) {
    Statement statement;
    if (!selectValue(statement, table, key)) return defaultValue;
    _missing = false;
    return sqlite3_column_double(statement.get(), 0);
}

std::size_t SaveManager::readBlob(const std::string& table, int key) {
    Statement statement;
    if (!selectValue(statement, table, key)) return 0;
    const void* bytes = sqlite3_column_blob(statement.get(), 0);
    const int count = sqlite3_column_bytes(statement.get(), 0);
    // A blob larger than the buffer reads as absent rather than as a cut-off list.
    if (count < 0 || static_cast<std::size_t>(count) > kReadBufferSize) return 0;
    _missing = false;
    if (count > 0 && bytes) std::memcpy(_readBuffer.data(), bytes, static_cast<std::size_t>(count));
    return static_cast<std::size_t>(count);
}

// ---- typed accessors

void SaveManager::setString(int key, const std::string& text) { writeText(table(), key, text); }

std::string SaveManager::getString(int key, const std::string& defaultValue) {
    return readText(table(), key, defaultValue);
}

void SaveManager::setInt(int key, int value) { writeReal(table(), key, static_cast<double>(value)); }

int SaveManager::getInt(int key, int defaultValue) {
    return truncateToInt(readReal(table(), key, static_cast<double>(defaultValue)));
}

double SaveManager::getDouble(int key, double defaultValue) { return readReal(table(), key, defaultValue); }

void SaveManager::setIntVec(int key, const std::vector<int>& values) {
    std::vector<std::uint8_t> bytes(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto bits = static_cast<std::uint32_t>(values[i]);
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    writeBlob(table(), key, bytes.data(), bytes.size());
}

std::vector<int> SaveManager::getIntVec(int key) {
    const std::size_t count = readBlob(table(), key);
    std::vector<int> values(count / 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t bits = 0;
        for (int b = 0; b < 4; ++b) bits |= static_cast<std::uint32_t>(_readBuffer[i * 4 + b]) << (8 * b);
        values[i] = static_cast<int>(bits);
    }
    return values;
}
