#pragma once

#include "app/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

// The integer keys of the save store. Keys from 100 up are raw keys: the stage record of
// (zone, stage) lives at 100 + 100 * zone + stage.
enum class SaveKey : int {
    GOLD = 0,
    GEM = 1,
    SKILL_LEVELS = 3,           // integer list, one level per skill
    CHARACTER_SKIN = 4,         // text
    WEAPON = 5,                 // text
    OWNED_PACKS = 6,            // text, a JSON array of pack names
    AD_FREE_END_TIMES = 7,      // text, a JSON object: pack name to the end of its ad-free period
    DAILY_QUESTS = 8,           // text (JSON)
    CHAPTER_QUESTS = 9,         // text (JSON)
    HIGHEST_LEVEL = 10,         // number, zone * 8 + stage
    DAILY_QUEST_SELECTION = 11, // text (JSON)
    CHECKPOINTS = 13,
    IMMORTALS = 14,
    KILLS_PER_STAGE = 15,       // text, a JSON list of objects
    WATCH_ADS_REWARDS = 17,     // text, emptied on a new day
    ONLINE_TIME_QUEST = 18,     // text, emptied on a new day
    SPEED_BOOSTERS = 19,
    TIME_STOPS = 20,
    MASK = 21,                  // text
    BOMBS = 22,
};

// The durable progress of the game in one encrypted SQLite file, "data.db" in the writable folder:
// one table "DATA" (KEY INTEGER PRIMARY KEY, VALUE) holding numbers as reals with two decimals, texts as
// text and integer lists as blobs. Every set writes through at once and every get reads the file;
// nothing is cached here. The file is in WAL mode with NORMAL syncing: a write that returned survives
// a killed process.
//
// A file that is there but cannot be read (damaged, or keyed by another build) is moved aside to
// "data.db.unreadable-N" beside it, never deleted or overwritten, and the run goes on with a fresh
// store. Other failures are silent for the caller: a store that cannot be opened leaves every read at
// the caller's default and makes every write do nothing. Each is logged once (the key never is).
// Engine thread only: the missing flag and the read buffer are shared by all reads.
class SaveManager : public Singleton<SaveManager> {
public:
    static constexpr const char* kFileName = "data.db";
    static constexpr std::size_t kReadBufferSize = 0x20000;

    // The game's store: "data.db" in the engine's writable folder, keyed with the build's save key. It
    // follows the writable folder: when that moves (tests give every case its own), the next use
    // closes the old file and opens the new one.
    SaveManager();
    // A store at a fixed path. Unencrypted is a plain SQLite file, for measurements and tools only; it
    // never moves an unreadable file aside.
    SaveManager(std::string databasePath, bool encrypted);
    ~SaveManager() override;

    // Opens the database at once when its file does not exist yet (creating it with its table);
    // an existing file is opened on its first use.
    void init();
    // Opens and keys the database once and makes sure its table exists and its rows can be read,
    // setting an unreadable file aside; true when it is open.
    bool openDb();
    // Closes the database; the next use opens it again.
    void closeDb();
    // Creates each table that is absent; an existing table is never touched.
    void createTables(const std::vector<std::string>& tableNames);

    void setString(SaveKey key, const std::string& text) { setString(static_cast<int>(key), text); }
    void setString(int key, const std::string& text);
    std::string getString(SaveKey key, const std::string& defaultValue = "") {
        return getString(static_cast<int>(key), defaultValue);
    }
    std::string getString(int key, const std::string& defaultValue = "");

    void setInt(SaveKey key, int value) { setInt(static_cast<int>(key), value); }
    void setInt(int key, int value);
    // The stored number truncated toward zero (and held to the int range).
    int getInt(SaveKey key, int defaultValue = 0) { return getInt(static_cast<int>(key), defaultValue); }
    int getInt(int key, int defaultValue = 0);
    double getDouble(SaveKey key, double defaultValue = 0.0) { return getDouble(static_cast<int>(key), defaultValue); }
    double getDouble(int key, double defaultValue = 0.0);

    // Stored as native 32-bit little-endian ints, four bytes each.
    void setIntVec(SaveKey key, const std::vector<int>& values) { setIntVec(static_cast<int>(key), values); }
    void setIntVec(int key, const std::vector<int>& values);
    // Empty when absent or when the stored blob is larger than the read buffer.
    std::vector<int> getIntVec(SaveKey key) { return getIntVec(static_cast<int>(key)); }
    std::vector<int> getIntVec(int key);

    // One insert-or-replace each; false when nothing was written.
    bool writeText(const std::string& table, int key, const std::string& text);
    // The number is kept with two decimals exactly as "%.2f" writes them (2.675 is 2.67); NaN is stored
    // as no value (it reads as absent).
    bool writeReal(const std::string& table, int key, double value);
    bool writeBlob(const std::string& table, int key, const void* bytes, std::size_t byteCount);

    std::string readText(const std::string& table, int key, const std::string& defaultValue);
    double readReal(const std::string& table, int key, double defaultValue);
    // The byte count of the blob; its bytes are in the read buffer until the next blob read.
    std::size_t readBlob(const std::string& table, int key);
    const std::uint8_t* getReadBuffer() const { return _readBuffer.data(); }

    // True when the last read found no row (or an unusable one).
    bool isMissing() const { return _missing; }
    // {"DATA"}: every typed accessor uses the first.
    static const std::vector<std::string>& getTableNames();
    std::string getDatabasePath() const;
    bool isOpen() const { return _db != nullptr; }

private:
    class Statement;

    bool prepare(Statement& statement, const std::string& sql);
    // The insert-or-replace of the key, its value still to bind as parameter 2; false when the store
    // cannot take it.
    bool prepareWrite(Statement& statement, const std::string& table, int key);
    // Runs the select of the key and sets the missing flag; true when a row with a value came back.
    bool selectValue(Statement& statement, const std::string& table, int key);
    const std::string& table() const { return getTableNames().front(); }
    void reportFailure(const char* what, int resultCode);
    // Opens, keys and checks the file at path; SQLITE_OK when it is ready. The connection is kept
    // whenever the file could be opened at all; failure names the step that failed.
    int openConnection(const std::string& path, const char*& failure);
    int createTablesIn(const std::vector<std::string>& tableNames);
    int readEveryRow();
    int execute(const std::string& sql);
    // Renames an unreadable file (and its WAL companions) to the first free "data.db.unreadable-N"
    // beside it; the new path, or empty when it could not be moved.
    static std::string moveAside(const std::string& path);

    sqlite3* _db = nullptr;
    std::string _fixedPath;  // empty: the writable folder's "data.db"
    std::string _openPath;
    bool _encrypted = true;
    bool _missing = false;
    bool _failureReported = false;
    std::vector<std::uint8_t> _readBuffer;
};
