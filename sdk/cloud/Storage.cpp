/*
 * Serves storage references from folders on the local disk, with buckets mapped to directories. A
 * URL is split into bucket, folder and inner path; the path then goes through child, which marks
 * references whose path tries to leave the folder. Metadata and file requests copy the reference,
 * run on the SDK thread and report the outcome through a completion. The root folder setting is
 * shared and has its own mutex.
 */
#include "sdk/cloud/Storage.h"

#include <sys/stat.h>

#include <mutex>
#include <vector>

#include "engine/platform/Base64.h"
#include "engine/platform/FileUtils.h"
#include "sdk/base/Md5.h"
#include "sdk/cloud/App.h"
#include "sdk/cloud/SdkThread.h"

namespace cloud::storage {

namespace {

std::mutex rootMutex;
std::string localRoot;

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    // The added slash ends the last part inside the loop; "a//./b" gives "a" and "b".
    for (char c : path + "/") {
        if (c != '/') {
            part += c;
            continue;
        }
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
    }
    return parts;
}

std::string joinPath(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The bucket name, its local folder and the path inside it; false for anything else.
bool parseUrl(const std::string& url, std::string& bucket, std::string& folder, std::string& path) {
    if (startsWith(url, "gs://")) {
        const std::string rest = url.substr(5);
        const std::size_t slash = rest.find('/');
        bucket = rest.substr(0, slash);
        // These names would make the folder the root itself or its parent.
        if (bucket.empty() || bucket == "." || bucket == "..") return false;
        folder = Storage::getLocalRoot() + bucket + "/";
        path = slash == std::string::npos ? "" : rest.substr(slash + 1);
        return true;
    }
    if (startsWith(url, "file:///")) {
        folder = url.substr(7);
        if (folder.back() != '/') folder += '/';
        bucket = folder;
        path.clear();
        return true;
    }
    return false;
}

}  // namespace

Metadata::Metadata(std::string bucket, std::string path, std::int64_t sizeBytes, std::string md5Hash,
                   std::int64_t updatedMilliseconds)
    : _bucket(std::move(bucket)),
      _path(std::move(path)),
      _sizeBytes(sizeBytes),
      _md5Hash(std::move(md5Hash)),
      _updatedMilliseconds(updatedMilliseconds) {}

std::string Metadata::name() const {
    const std::size_t slash = _path.rfind('/');
    return slash == std::string::npos ? _path : _path.substr(slash + 1);
}

StorageReference StorageReference::child(const std::string& path) const {
    if (!isValid()) return {};
    StorageReference result = *this;
    // A leading slash marks the result as escaping even though splitPath drops it. Since the
    // result starts as a copy, the mark carries over to later children.
    if (!path.empty() && path[0] == '/') result._escapes = true;
    std::vector<std::string> parts = splitPath(_path);
    for (const std::string& part : splitPath(path)) {
        // A ".." is not resolved against the parts before it: it is left out, and localFile later
        // refuses the reference. So "maps/../a" becomes "maps/a", marked.
        if (part == "..") {
            result._escapes = true;
            continue;
        }
        parts.push_back(part);
    }
    result._path = joinPath(parts);
    return result;
}

bool StorageReference::localFile(std::string& file) const {
    if (_escapes) return false;
    file = _folder + _path;
    return true;
}

void StorageReference::getMetadata(std::function<void(Error, const Metadata*)> completion) const {
    // A copy, because the caller's reference may be gone by the time the work runs.
    StorageReference self = *this;
    sdkThread().post([self, completion = std::move(completion)] {
        if (!completion) return;
        std::string file;
        // The order of the checks decides which error is reported: an escaping path in a missing
        // bucket gives Unauthorized, before the disk is looked at.
        if (!self.isValid()) return completion(Error::InvalidReference, nullptr);
        if (!self.localFile(file)) return completion(Error::Unauthorized, nullptr);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        if (!files.isDirectoryExist(self._folder)) return completion(Error::BucketNotFound, nullptr);
        struct stat info {};
        // The empty path names the bucket folder itself, and a directory is no object; both count
        // as not found.
        if (self._path.empty() || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return completion(Error::ObjectNotFound, nullptr);
        }
        const std::vector<std::uint8_t> bytes = files.getDataFromFile(file);
        const auto digest = sdk::md5(bytes.data(), bytes.size());
        const Metadata metadata(self._bucket, self._path, std::int64_t(bytes.size()),
                                engine::base64::encode(digest.data(), digest.size()),
                                std::int64_t(info.st_mtime) * 1000);
        // The metadata lives on this stack frame, so the completion must copy what it wants to
        // keep.
        completion(Error::None, &metadata);
    });
}

void StorageReference::getFile(const std::string& localPath, std::function<void(Error, std::size_t)> completion) const {
    StorageReference self = *this;
    sdkThread().post([self, localPath, completion = std::move(completion)] {
        auto finish = [&completion](Error error, std::size_t bytes) {
            if (completion) completion(error, bytes);
        };
        std::string file;
        if (!self.isValid()) return finish(Error::InvalidReference, 0);
        if (!self.localFile(file)) return finish(Error::Unauthorized, 0);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        if (!files.isDirectoryExist(self._folder)) return finish(Error::BucketNotFound, 0);
        struct stat info {};
        if (self._path.empty() || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return finish(Error::ObjectNotFound, 0);
        }
        const std::vector<std::uint8_t> bytes = files.getDataFromFile(file);
        // When the read returned a different number of bytes than stat reported, nothing is
        // written, as the condition stops before the write.
        if (bytes.size() != std::size_t(info.st_size) || !files.writeDataToFile(bytes, localPath)) {
            return finish(Error::Unknown, 0);
        }
        finish(Error::None, bytes.size());
    });
}

Storage* Storage::getInstance(App* app) {
    if (!app || !App::getServiceAvailability().storage) return nullptr;
    static Storage* const instance = new Storage();  // never freed, like the app
    return instance;
}

StorageReference Storage::getReferenceFromUrl(const std::string& url) const {
    std::string bucket;
    std::string folder;
    std::string path;
    if (!parseUrl(url, bucket, folder, path)) return {};
    return StorageReference(bucket, folder, "").child(path);
}

void Storage::setLocalRoot(const std::string& folder) {
    std::lock_guard<std::mutex> lock(rootMutex);
    // An empty folder is stored as it is, because getLocalRoot takes that as no root set.
    localRoot = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string Storage::getLocalRoot() {
    {
        std::lock_guard<std::mutex> lock(rootMutex);
        if (!localRoot.empty()) return localRoot;
    }
    return engine::FileUtils::getInstance().getWritablePath() + "cloud_storage/";
}

std::string Storage::localFolderForUrl(const std::string& url) {
    std::string bucket;
    std::string folder;
    std::string path;
    if (!parseUrl(url, bucket, folder, path)) return "";
    return folder;
}

void resetForTesting() { Storage::setLocalRoot(""); }

}  // namespace cloud::storage
