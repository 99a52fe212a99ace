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

#include "engine/base/Log.h"
#include "engine/platform/PropertyList.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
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

void changeLookup() { lookupVersion.fetch_add(1, std::memory_order_relaxed); }

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string defaultWritablePath() {
    const char* home = std::getenv("HOME");
    std::string base = home && *home ? std::string(home) + "/.local/share/sorvath" : std::string("/tmp/sorvath");
    return base;
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new FileUtils());
    return *slot;
}

void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}

FileUtils::FileUtils() : _writablePath(withSeparator(defaultWritablePath())) { changeLookup(); }

std::uint64_t FileUtils::getLookupVersion() const { return lookupVersion.load(std::memory_order_relaxed); }

std::string FileUtils::withSeparator(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

void FileUtils::setResourceRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(_mutex);
    _resourceRoot = withSeparator(root);
    _fullPathCache.clear();
    changeLookup();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.clear();
    for (const auto& path : paths) _searchPaths.push_back(withSeparator(path));
    _fullPathCache.clear();
    changeLookup();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(_mutex);
    const std::string entry = withSeparator(path);
    if (std::find(_searchPaths.begin(), _searchPaths.end(), entry) != _searchPaths.end()) return;
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), entry);
    } else {
        _searchPaths.push_back(entry);
    }
    _fullPathCache.clear();
    changeLookup();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& fileName) const {
    if (fileName.empty()) return "";
    if (isAbsolutePath(fileName)) return isRegularFile(fileName) ? fileName : "";
    std::lock_guard<std::mutex> lock(_mutex);
    auto cached = _fullPathCache.find(fileName);
    if (cached != _fullPathCache.end()) {
        // A file can vanish behind the cache (a downloaded map deleted, a folder cleaned up).
        if (isRegularFile(cached->second)) return cached->second;
        _fullPathCache.erase(cached);
    }

    std::vector<std::string> candidates;
    candidates.push_back(_resourceRoot + fileName);
    for (const auto& path : _searchPaths) {
        candidates.push_back(isAbsolutePath(path) ? path + fileName : _resourceRoot + path + fileName);
    }
    for (const auto& candidate : candidates) {
        if (isRegularFile(candidate)) {
            _fullPathCache.emplace(fileName, candidate);
            return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& fileName) const { return !fullPathForFilename(fileName).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    if (isAbsolutePath(path)) return fs::is_directory(path, ec);
    std::string root;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        root = _resourceRoot;
    }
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
    if (path.empty()) return -1;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long>(size);
}

ValueMap FileUtils::getValueMapFromFile(const std::string& fileName) const {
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
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::ostringstream suffix;
    suffix << ".tmp" << std::hash<std::thread::id>()(std::this_thread::get_id());
    const std::string temporary = fullPath + suffix.str();
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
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
        std::lock_guard<std::mutex> lock(_mutex);
        path = _writablePath;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    _writablePath = withSeparator(path);
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool FileUtils::removeDirectory(const std::string& path) const {
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

bool FileUtils::removeFile(const std::string& path) const {
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const {
    std::error_code ec;
    fs::rename(oldFullPath, newFullPath, ec);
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
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void FileUtils::purgeCachedEntries() { forgetCachedPaths(); }

void FileUtils::forgetCachedPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
    changeLookup();
}

}  // namespace engine
