#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace cloud {
class App;
}

namespace cloud::storage {

enum class Error {
    None = 0,
    Unknown = 1,
    ObjectNotFound = 2,
    BucketNotFound = 3,
    // A path that leaves the bucket ("..", an absolute path).
    Unauthorized = 4,
    InvalidReference = 5,
};

// What the bucket knows of one file.
class Metadata {
public:
    Metadata() = default;
    Metadata(std::string bucket, std::string path, std::int64_t sizeBytes, std::string md5Hash,
             std::int64_t updatedMilliseconds);

    const std::string& bucket() const { return _bucket; }
    // The path inside the bucket, and its last part.
    const std::string& path() const { return _path; }
    std::string name() const;
    std::int64_t sizeBytes() const { return _sizeBytes; }
    // The base64 text of the file's MD5 digest.
    const std::string& md5Hash() const { return _md5Hash; }
    std::int64_t updatedMilliseconds() const { return _updatedMilliseconds; }

private:
    std::string _bucket;
    std::string _path;
    std::int64_t _sizeBytes = 0;
    std::string _md5Hash;
    std::int64_t _updatedMilliseconds = 0;
};

// A place in a bucket. An empty (default) reference addresses nothing. On the desktop a bucket
// is a local folder: "gs://NAME/..." lies in the folder NAME under the storage root (by default
// "cloud_storage/" in the writable folder), "file:///FOLDER/..." in that folder itself.
class StorageReference {
public:
    StorageReference() = default;

    bool isValid() const { return !_folder.empty(); }
    // The reference of a path below this one; empty parts and "." are dropped. A path that
    // climbs out of the bucket gives a reference whose requests fail as unauthorized.
    StorageReference child(const std::string& path) const;
    const std::string& bucket() const { return _bucket; }
    const std::string& fullPath() const { return _path; }

    // Both complete on the SDK thread. An invalid reference completes with InvalidReference.
    void getMetadata(std::function<void(Error error, const Metadata* metadata)> completion) const;
    // Copies the file to the local path (written whole or not at all).
    void getFile(const std::string& localPath, std::function<void(Error error, std::size_t bytes)> completion) const;

private:
    friend class Storage;
    StorageReference(std::string bucket, std::string folder, std::string path)
        : _bucket(std::move(bucket)), _folder(std::move(folder)), _path(std::move(path)) {}
    // The local file of this reference; false when the path leaves the bucket.
    bool localFile(std::string& file) const;

    std::string _bucket;
    std::string _folder;  // the bucket's local folder, ending with '/'
    std::string _path;    // inside the bucket, no leading '/'
    bool _escapes = false;
};

class Storage {
public:
    // The app's storage; null when there is no app or no storage.
    static Storage* getInstance(App* app);

    // An empty reference when the address is not a bucket address.
    StorageReference getReferenceFromUrl(const std::string& url) const;

    // Where "gs://" buckets live on the desktop; "" restores the default.
    static void setLocalRoot(const std::string& folder);
    static std::string getLocalRoot();
    // The local folder of a bucket address ("" when it is none): tests fill buckets through it.
    static std::string localFolderForUrl(const std::string& url);

private:
    Storage() = default;
};

void resetForTesting();

}  // namespace cloud::storage
