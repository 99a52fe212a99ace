/*
 * Finds files by name under a resource root and an ordered list of search paths, and reads, writes
 * and manages files. Found and missing names are both remembered under the instance's mutex.
 * Changing the root or the search paths, writing or renaming a file forgets them and raises a
 * version shared by the whole process, which AudioEngine compares to know when its own found paths
 * are stale. Reading goes through the same lookup and gives an empty result when the file is
 * missing or cannot be opened.
 */
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/platform/PropertyList.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Built on first use, so it also works when called while other static objects are being
// initialised.
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}
std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Shared by every instance, so a fresh one never repeats an old one's version.
std::atomic<std::uint64_t> lookupVersion{1};

// Relaxed order is enough, because the number publishes no other data: the caches have their own
// mutex.
void changeLookup() { lookupVersion.fetch_add(1, std::memory_order_relaxed); }

// Asked at every lookup of a known file: without building a path object, it allocates nothing.
bool isRegularFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts; any error counts as no
    // file.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string defaultWritablePath() {
    const char* home = std::getenv("HOME");
    // An empty HOME is treated like an unset one.
    std::string base = home && *home ? std::string(home) + "/.local/share/sorvath" : std::string("/tmp/sorvath");
    return base;
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    // Covers both the check and the creation, so two threads cannot each make an instance.
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new FileUtils());
    return *slot;
}

void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    // References from getInstance dangle after this, so nobody may still be using one. The next
    // getInstance starts with no root and no search paths.
    instanceSlot().reset();
}

// The version rises because a fresh instance has lost the old one's root and search paths, and
// paths found through those no longer hold.
FileUtils::FileUtils() : _writablePath(withSeparator(defaultWritablePath())) { changeLookup(); }

std::uint64_t FileUtils::getLookupVersion() const { return lookupVersion.load(std::memory_order_relaxed); }

std::string FileUtils::withSeparator(const std::string& path) {
    // An empty path stays empty: with "/" added, an empty root would turn relative names into
    // absolute ones.
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

void FileUtils::setResourceRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(_mutex);
    _resourceRoot = withSeparator(root);
    forgetLookupsLocked();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.clear();
    for (const auto& path : paths) _searchPaths.push_back(withSeparator(path));
    forgetLookupsLocked();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Compared with the separator in place, so "maps" and "maps/" are the same entry. One already
    // listed keeps its position, even when front is asked for.
    const std::string entry = withSeparator(path);
    if (std::find(_searchPaths.begin(), _searchPaths.end(), entry) != _searchPaths.end()) return;
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), entry);
    } else {
        _searchPaths.push_back(entry);
    }
    forgetLookupsLocked();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& fileName) const {
    std::string fullPath;
    findFullPath(fileName, fullPath);
    return fullPath;
}

bool FileUtils::findFullPath(const std::string& fileName, std::string& fullPath) const {
    fullPath.clear();
    if (fileName.empty()) return false;
    // Absolute names skip the root, the search paths and both caches, and are checked on disk at
    // each call.
    if (isAbsolutePath(fileName)) {
        if (!isRegularFile(fileName)) return false;
        fullPath = fileName;
        return true;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    const std::string* found = resolveLocked(fileName);
    if (!found) return false;
    // Copied while the lock is held, since the pointer leads into the cache, which another thread
    // may clear.
    fullPath = *found;
    return true;
}

// The caller holds _mutex and may use the result only while holding it. A found path is checked
// again on each use, but a missing name is not: a file that appears by other means stays missing
// until the lookups are forgotten, for instance with purgeCachedEntries.
const std::string* FileUtils::resolveLocked(const std::string& fileName) const {
    auto cached = _fullPathCache.find(fileName);
    if (cached != _fullPathCache.end()) {
        // A file can vanish behind the cache (a downloaded map deleted, a folder cleaned up).
        if (isRegularFile(cached->second)) return &cached->second;
        // Goes on to a full search, as another search path may still have the file.
        _fullPathCache.erase(cached);
    } else if (_missingNames.count(fileName)) {
        // Sounds and skeletons the content leaves out are asked for again and again.
        return nullptr;
    }

    // The root itself comes before the search paths. With root "res/" and paths "maps/" and
    // "/data/", the name "a.txt" is tried as "res/a.txt", "res/maps/a.txt" and "/data/a.txt", and
    // the first regular file wins.
    std::string candidate = _resourceRoot + fileName;
    bool found = isRegularFile(candidate);
    for (auto path = _searchPaths.begin(); !found && path != _searchPaths.end(); ++path) {
        candidate = isAbsolutePath(*path) ? *path + fileName : _resourceRoot + *path + fileName;
        found = isRegularFile(candidate);
    }
    if (!found) {
        _missingNames.insert(fileName);
        return nullptr;
    }
    return &_fullPathCache.insert_or_assign(fileName, std::move(candidate)).first->second;
}

bool FileUtils::isFileExist(const std::string& fileName) const {
    if (fileName.empty()) return false;
    if (isAbsolutePath(fileName)) return isRegularFile(fileName);
    std::lock_guard<std::mutex> lock(_mutex);
    return resolveLocked(fileName) != nullptr;
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    if (isAbsolutePath(path)) return fs::is_directory(path, ec);
    std::string root;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        root = _resourceRoot;
    }
    // Relative paths are tried under the resource root only, not in the search paths, and nothing
    // is cached.
    return fs::is_directory(root + path, ec);
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& fileName) const {
    const std::string path = fullPathForFilename(fileName);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string FileUtils::getStringFromFile(const std::string& fileName) const {
    const std::string path = fullPathForFilename(fileName);
    if (path.empty()) return "";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

long FileUtils::getFileSize(const std::string& fileName) const {
    const std::string path = fullPathForFilename(fileName);
    // -1 tells a missing file from an empty one, whose size is 0.
    if (path.empty()) return -1;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long>(size);
}

ValueMap FileUtils::getValueMapFromFile(const std::string& fileName) const {
    // A missing or unreadable file reaches the parser as empty text.
    return PropertyList::parseDictionary(getStringFromFile(fileName));
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& fileName) const {
    return PropertyList::parseArray(getStringFromFile(fileName));
}

bool FileUtils::writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& fullPath) const {
    return writeStringToFile(std::string(data.begin(), data.end()), fullPath);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    std::error_code ec;
    const fs::path target(fullPath);
    // An error here is not checked, because opening the temporary file then fails and reports it.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::ostringstream suffix;
    // The thread's hash gives threads writing the same target separate temporary names. The file
    // lies beside its target, so the rename stays within one folder.
    suffix << ".tmp" << std::hash<std::thread::id>()(std::this_thread::get_id());
    const std::string temporary = fullPath + suffix.str();
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Pushes the buffered bytes out first, so that the check below also sees a failure such as
        // a full disk.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    // The stream is closed by now. The rename replaces an old target in one step, so a reader
    // meets either the old content or the new, and a failed write leaves the old file as it was.
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    // A new file may now shadow one found earlier in a later search path.
    forgetCachedPaths();
    return true;
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        // Only the copy needs the lock; the disk is touched after it is released.
        std::lock_guard<std::mutex> lock(_mutex);
        path = _writablePath;
    }
    // Asked before every save; made again only when it has gone.
    if (!isDirectory(path)) {
        std::error_code ec;
        fs::create_directories(path, ec);
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Lookups do not consult this path, so they stay valid. The folder is made by getWritablePath,
    // not here.
    _writablePath = withSeparator(path);
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The answer comes from looking again, because create_directories also returns false for a
    // folder that already exists.
    return fs::is_directory(path, ec);
}

bool FileUtils::removeDirectory(const std::string& path) const {
    std::error_code ec;
    fs::remove_all(path, ec);
    // A path that does not exist is no error, so removing it gives true, whereas removeFile gives
    // false.
    return !ec;
}

bool FileUtils::removeFile(const std::string& path) const {
    std::error_code ec;
    // The lookups need no clearing: a cached path whose file has gone is noticed at its next use.
    return fs::remove(path, ec) && !ec;
}

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const {
    std::error_code ec;
    fs::rename(oldFullPath, newFullPath, ec);
    // The new name may be remembered as missing, so both caches go, whether or not the rename
    // worked.
    forgetCachedPaths();
    return !ec;
}

bool FileUtils::renameFile(const std::string& folder, const std::string& oldName, const std::string& newName) const {
    const std::string base = withSeparator(folder);
    return renameFile(base + oldName, base + newName);
}

std::vector<std::string> FileUtils::listFiles(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    // Lists one level, with subfolders among the names. An error ends the loop and keeps the names
    // read so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // The system gives entries in no fixed order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

void FileUtils::purgeCachedEntries() { forgetCachedPaths(); }

void FileUtils::forgetCachedPaths() const {
    // Locks for itself, so code that already holds _mutex must call forgetLookupsLocked instead or
    // it would deadlock.
    std::lock_guard<std::mutex> lock(_mutex);
    forgetLookupsLocked();
}

// The caller holds _mutex. Both caches go together, since a new root or file can make a missing
// name found and a found one resolve elsewhere.
void FileUtils::forgetLookupsLocked() const {
    _fullPathCache.clear();
    _missingNames.clear();
    changeLookup();
}

}  // namespace engine
