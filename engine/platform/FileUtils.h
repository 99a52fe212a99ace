#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

// Resource lookup and file access. Names are resolved against the resource root first, then
// against each search path in order (relative search paths lie under the root). Safe to call from
// the background worker.
class FileUtils {
public:
    static FileUtils& getInstance();
    // Back to a fresh state (no root, no search paths, the default writable folder).
    static void destroyInstance();

    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return _resourceRoot; }
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // The full path of a resource or an absolute file; "" when it cannot be found.
    std::string fullPathForFilename(const std::string& fileName) const;
    // The same into a string the caller keeps (""  when not found): a caller that asks often
    // reuses its room. True when found.
    bool findFullPath(const std::string& fileName, std::string& fullPath) const;
    // Changes whenever a name may come to resolve to another full path: a new resource root or
    // search paths, a file written or renamed here, the cache purged, a fresh instance. A caller
    // that keeps full paths of its own keeps them while this stays the same (and a file it kept
    // may still have vanished behind it).
    //
    // The lookups themselves are kept under the same rule: a name found is checked to be still
    // there at each lookup, and a name not found is remembered as missing until the version
    // changes. A file that appears through a write or a rename here is thus found at once; one
    // put there by other means (another program, a copy by hand) is found after
    // purgeCachedEntries, as a file shadowing another one always was.
    std::uint64_t getLookupVersion() const;
    bool isFileExist(const std::string& fileName) const;
    bool isDirectoryExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // "" or empty data when the file cannot be read.
    std::string getStringFromFile(const std::string& fileName) const;
    std::vector<std::uint8_t> getDataFromFile(const std::string& fileName) const;
    long getFileSize(const std::string& fileName) const;
    // A property-list file (XML) as values; empty when missing or malformed.
    ValueMap getValueMapFromFile(const std::string& fileName) const;
    ValueVector getValueVectorFromFile(const std::string& fileName) const;

    // Writes through a temporary file and a rename, so a reader sees the old or the new content.
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& fullPath) const;

    // Ends with '/'.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);
    bool createDirectory(const std::string& path) const;
    bool removeDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath) const;
    bool renameFile(const std::string& folder, const std::string& oldName, const std::string& newName) const;
    // Names of the entries of a folder, sorted.
    std::vector<std::string> listFiles(const std::string& folder) const;

    void purgeCachedEntries();

private:
    FileUtils();
    static std::string withSeparator(const std::string& path);
    void forgetCachedPaths() const;
    // Under the lock.
    void forgetLookupsLocked() const;
    // Under the lock: the full path a relative name is found at, searched for when it is not
    // known yet; null when it cannot be found (or is known to be missing). Valid while the lock is
    // held.
    const std::string* resolveLocked(const std::string& fileName) const;

    mutable std::mutex _mutex;
    std::string _resourceRoot;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    // Names searched for and not found since the lookup last changed.
    mutable std::unordered_set<std::string> _missingNames;
};

}  // namespace engine
