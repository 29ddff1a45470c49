/*
 * Keeps key-value pairs in two maps, one held in memory alone and one mirrored to a file, and
 * writes typed data files beside it. A save changes a map under `lock_`, then queues a full
 * snapshot for the file thread and a notification for the notify thread, so the caller waits for
 * neither. Folders are made on demand under a lock of their own. Completions and subscribers are
 * called with none of these locks held, so they may read and save values themselves.
 */
#include "lite/NettleCocoa/Persistence/data_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "lite/NettleCocoa/constants.h"
#include "platform/base/descriptor.h"
#include "platform/base/file.h"
#include "platform/base/random.h"
#include "platform/system/folders.h"

namespace nettle {
namespace {

namespace fs = std::filesystem;

// Marks the files that belong to the store: dataAtPath and deleteFileAtPath refuse any other name,
// so a new kind of file must carry it too.
constexpr char kFilePrefix[] = "nettle-data-";
constexpr char kRootName[] = "com.quillon.nettle";

bool IsStoreFile(const fs::path& path) { return path.filename().string().starts_with(kFilePrefix); }

const char* FolderOf(BghPersistenceType type) {
  // Setting and KeyValue share a folder; their fixed file names differ, so neither overwrites the
  // other. A type without a case, such as BghPersistenceTypeGray, lands in the root folder itself.
  switch (type) {
    case BghPersistenceTypeData:
      return "Data";
    case BghPersistenceTypeSetting:
    case BghPersistenceTypeKeyValue:
      return "SettingData";
    case BghPersistenceTypeCrash:
      return "CrashData";
    case BghPersistenceTypeBlock:
      return "BlockData";
    case BghPersistenceTypeAnalytics:
      return "AnalyticsData";
    case BghPersistenceTypeHotfix:
      return "HotfixData";
    default:
      return "";
  }
}

// Atomically, readable by the user alone.
bool WriteFileAtomically(const fs::path& path, ByteView bytes) {
  // Beside the target, so the rename stays within one file system and replaces the old file in a
  // single step. The name is fixed per target, which works because the writes run one at a time on
  // the file thread.
  const fs::path temporary = path.string() + ".tmp";
  platform::UniqueFd fd(platform::RetryOnInterrupt(
      [&] { return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR); }));
  if (!fd) return false;
  // The bytes must be on the disk before the rename, or a power loss could leave the final name on
  // an incomplete file. On failure the previous file stays as it was.
  if (!platform::WriteAll(fd.get(), bytes) || fsync(fd.get()) != 0) return false;
  fd.Reset();
  return ::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

BghDataManager& BghDataManager::sharedManager() {
  static BghDataManager* manager = new BghDataManager;  // Used by crash handling until the process ends.
  return *manager;
}

BghDataManager::BghDataManager() = default;

fs::path BghDataManager::nettleRootFilePath() {
  return platform::system::DataFolder() / kRootName / "v1" / "BghDataManager";
}

void BghDataManager::RemoveOldFolders() {
  // Only the data folder's own children: other programs' folders below it are not ours.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(platform::system::DataFolder(), error)) {
    if (!entry.is_directory() || !entry.path().filename().string().starts_with(kRootName)) continue;
    fs::remove_all(entry.path(), error);
    NettleLog(LogLevel::kDebug, "Removed item at url: %s", entry.path().c_str());
  }
  NettleLog(LogLevel::kDebug, "remove old folder done");
}

// The first test takes no lock, which keeps the usual case cheap. Creation is serialized by
// `folder_lock_`, since callers' threads and the file thread both come here.
void BghDataManager::EnsureFolder(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return;
  const std::lock_guard lock(folder_lock_);
  // The cleanup runs at most once per process, and only while the current root is missing. It must
  // come before create_directories: the new root lies under a folder whose name begins with
  // kRootName, so a later cleanup would delete it as well.
  if (!old_folders_checked_ && !fs::is_directory(nettleRootFilePath(), error)) {
    old_folders_checked_ = true;
    RemoveOldFolders();
  }
  old_folders_checked_ = true;
  fs::create_directories(folder, error);
  // Private to the user: the root and everything made below it.
  for (fs::path at = folder; !at.empty() && at != platform::system::DataFolder(); at = at.parent_path()) {
    ::chmod(at.c_str(), S_IRWXU);
    // The walk goes up from, say, CrashData through BghDataManager, v1 and com.quillon.nettle, and
    // stops at the data folder. The topmost path is its own parent, so without this test a folder
    // outside the data folder would loop forever.
    if (at == at.parent_path()) break;
  }
  if (error)
    NettleLog(LogLevel::kDebug, "Error while creating folder at: %s, with error: %s", folder.c_str(),
              error.message().c_str());
}

fs::path BghDataManager::folderPathForPersistenceType(BghPersistenceType type) {
  fs::path folder = nettleRootFilePath() / FolderOf(type);
  EnsureFolder(folder);
  return folder;
}

// Types with a fixed name have one file, which each save replaces. The others get a fresh UUID per
// call, so each save adds a file whose name is known only through the completion; calling this
// again does not find it.
std::string BghDataManager::fileNameForPersitenceType(BghPersistenceType type) {
  switch (type) {
    case BghPersistenceTypeSetting:
      return std::string(kFilePrefix) + "settings";
    case BghPersistenceTypeCrash:
      return std::string(kFilePrefix) + "CrashData";
    case BghPersistenceTypeKeyValue:
      return std::string(kFilePrefix) + "keyValueStorage";
    case BghPersistenceTypeBlock:
      return std::string(kFilePrefix) + "BlockData";
    case BghPersistenceTypeAnalytics:
      return std::string(kFilePrefix) + "AnalyticsData";
    case BghPersistenceTypeHotfix:
      return std::string(kFilePrefix) + "Hotfix-" + platform::RandomUuid();
    case BghPersistenceTypeGray:
      return std::string(kFilePrefix) + "Gray-" + platform::RandomUuid();
    default:
      return std::string(kFilePrefix) + "default-" + platform::RandomUuid();
  }
}

std::optional<Bytes> BghDataManager::dataAtPath(const fs::path& path) {
  if (!IsStoreFile(path)) return std::nullopt;
  auto bytes = platform::ReadFile(path);
  if (!bytes) return std::nullopt;
  return platform::ToBytes(*bytes);
}

// Loads the file on first use. That changes `storage_`, so the caller needs `lock_` exclusively,
// not shared.
StoreDictionary& BghDataManager::Storage() {
  if (!storage_) {
    // Set before the file is read, so a missing or damaged file leaves an empty store that counts
    // as loaded and is not read again.
    storage_.emplace();
    const fs::path file = folderPathForPersistenceType(BghPersistenceTypeKeyValue) /
                          fileNameForPersitenceType(BghPersistenceTypeKeyValue);
    if (const auto bytes = dataAtPath(file)) {
      // A damaged file reads as an empty store; the next persistent save replaces it.
      if (const auto value = UnarchiveStoreValue(*bytes); value && value->Dictionary())
        *storage_ = *value->Dictionary();
    }
  }
  return *storage_;
}

void BghDataManager::QueueStorageWrite() {
  // Archived while the caller still holds `lock_`, so snapshots enter the queue in the order of
  // the changes and the last one written is the newest.
  Bytes snapshot = ArchiveStoreValue(StoreValue(Storage()));
  persistData(std::move(snapshot), BghPersistenceTypeKeyValue, false, {});
}

// Touches only the half that `persistence` selects. After saving 1 under "k" in the cache and 2 in
// the storage, a fetch gives 1 until the cache entry is gone.
void BghDataManager::saveValue(const std::string& key, StoreValue value, bool persistence, SaveCompletion completion) {
  if (key.empty()) {
    if (completion) completion("invalid arguments");
    return;
  }
  {
    const std::unique_lock lock(lock_);
    StoreDictionary& half = persistence ? Storage() : cache_;
    // A null is not stored but removes the key, so fetching a removed key and a key never set look
    // the same.
    if (value.IsNull()) {
      half.erase(key);
    } else {
      half.insert_or_assign(key, value);
    }
    if (persistence) QueueStorageWrite();
  }
  // Outside the lock, because `lock_` is not recursive and a completion that saves or fetches
  // would block on it.
  if (completion) completion({});
  notifySubscribersForValue(value, key);
}

void BghDataManager::batchSave(const StoreDictionary& values, bool persistence, SaveCompletion completion) {
  {
    // One lock for the whole batch: readers see all of its changes or none, and the storage is
    // written once, not once per key.
    const std::unique_lock lock(lock_);
    StoreDictionary& half = persistence ? Storage() : cache_;
    for (const auto& [key, value] : values) {
      if (value.IsNull()) {
        half.erase(key);
      } else {
        half.insert_or_assign(key, value);
      }
    }
    if (persistence) QueueStorageWrite();
  }
  for (const auto& [key, value] : values) notifySubscribersForValue(value, key);
  if (completion) completion({});
}

// Tries a shared lock first, so readers don't block each other once the storage is loaded. Only
// the first miss in the cache pays for the exclusive lock and the load.
StoreValue BghDataManager::fetchValueForKey(const std::string& key) {
  if (key.empty()) return {};
  {
    const std::shared_lock lock(lock_);
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    if (storage_) {
      const auto found = storage_->find(key);
      return found == storage_->end() ? StoreValue() : found->second;
    }
  }
  // The shared lock is released by now, so another thread may have loaded the storage in between;
  // Storage() checks again and loads only if needed.
  const std::unique_lock lock(lock_);
  const StoreDictionary& storage = Storage();
  const auto found = storage.find(key);
  return found == storage.end() ? StoreValue() : found->second;
}

std::string BghDataManager::fetchStringForKey(const std::string& key) {
  const StoreValue value = fetchValueForKey(key);
  const std::string* text = value.Text();
  return text ? *text : std::string();
}

void BghDataManager::clearKeyValueCache() {
  const std::unique_lock lock(lock_);
  cache_.clear();
}

void BghDataManager::clearKeyValueStorage() {
  const std::unique_lock lock(lock_);
  // Emplaced, not reset: an empty map counts as loaded, so the next access does not read the file
  // again.
  storage_.emplace();
  std::error_code error;
  fs::remove(
      folderPathForPersistenceType(BghPersistenceTypeKeyValue) / fileNameForPersitenceType(BghPersistenceTypeKeyValue),
      error);
}

void BghDataManager::persistObj(const StoreValue& object, BghPersistenceType type, bool notify,
                                FileCompletion completion) {
  Bytes bytes;
  if (const Bytes* raw = std::get_if<Bytes>(&object.value)) {
    // Raw bytes go to the file as they are, without the archive's kind in front; dataAtPath gives
    // them back unchanged.
    bytes = *raw;
  } else {
    bytes = ArchiveStoreValue(object);
  }
  persistData(std::move(bytes), type, notify, std::move(completion));
}

void BghDataManager::persistData(Bytes bytes, BghPersistenceType type, bool /*notify*/, FileCompletion completion) {
  // The task owns the bytes and the completion, so the caller may return at once. The name is
  // chosen inside it, and the completion is the one way to learn a random one.
  file_queue_.Post([this, bytes = std::move(bytes), type, completion = std::move(completion)] {
    const std::string name = fileNameForPersitenceType(type);
    const bool written = WriteFileAtomically(folderPathForPersistenceType(type) / name, bytes);
    if (!written) NettleLog(LogLevel::kError, "error while writing data : %s", strerror(errno));
    if (completion) completion(name, written);
  });
}

std::optional<StoreValue> BghDataManager::fetchObjFromFileWithFileName(const std::string& fileName,
                                                                       BghPersistenceType type) {
  if (fileName.empty()) return std::nullopt;
  // Lets a write queued just before reach the disk first, so a caller can read back what it has
  // just persisted.
  flush();
  // Only the last path component counts, so "a/b/nettle-data-x" is looked up as "nettle-data-x" in
  // the type's own folder.
  const auto bytes = dataAtPath(folderPathForPersistenceType(type) / fs::path(fileName).filename());
  if (!bytes) return std::nullopt;
  return UnarchiveStoreValue(*bytes);
}

// The key's value is a file name, not the object. A missing key or a value that isn't text reads
// as an empty name and gives nothing.
std::optional<StoreValue> BghDataManager::fetchObjWithKey(const std::string& key, BghPersistenceType type) {
  const std::string name = fetchStringForKey(key);
  if (name.empty()) return std::nullopt;
  return fetchObjFromFileWithFileName(name, type);
}

void BghDataManager::deleteFileWithKey(const std::string& key, BghPersistenceType type, FileCompletion completion) {
  const std::string name = fetchStringForKey(key);
  if (name.empty()) {
    if (completion) completion({}, false);
    return;
  }
  deleteFileAtPath(folderPathForPersistenceType(type) / fs::path(name).filename());
}

void BghDataManager::deleteFileAtPath(const fs::path& path) {
  // Queued behind earlier writes, so a file whose write is still pending is written first and then
  // deleted, not left behind.
  file_queue_.Post([path] {
    if (!IsStoreFile(path)) {
      NettleLog(LogLevel::kDebug, "Empty path, so nothing can be deleted");
      return;
    }
    std::error_code error;
    // A file that is already gone sets no error and is logged as deleted.
    fs::remove(path, error);
    if (error) {
      NettleLog(LogLevel::kDebug, "Error when deleting file at path %s %s", path.c_str(), error.message().c_str());
    } else {
      NettleLog(LogLevel::kDebug, "Successfully deleted file at path %s", path.c_str());
    }
  });
}

std::vector<fs::path> BghDataManager::allFileURLWithPriority(BghPersistenceType type) {
  std::vector<fs::path> files;
  std::error_code error;
  // A folder that can't be opened gives an empty list. The order is the directory's own, so
  // callers that need one must sort.
  for (const auto& entry : fs::directory_iterator(folderPathForPersistenceType(type), error)) {
    if (!entry.path().filename().string().starts_with(".")) files.push_back(entry.path());
  }
  return files;
}

void BghDataManager::deleteAllCrashFiles() {
  std::error_code error;
  fs::remove_all(nettleRootFilePath() / FolderOf(BghPersistenceTypeCrash), error);
}

void BghDataManager::deleteAllFilesExceptCrash() {
  std::error_code error;
  fs::remove_all(nettleRootFilePath() / FolderOf(BghPersistenceTypeData), error);
}

// The pointer is stored, not owned: the subscriber must outlive its subscription and any
// notification still under way. Adding the same one twice to a key has no further effect.
bool BghDataManager::addSubscriber(BghDataManagerKVOProtocol* subscriber, const std::string& key) {
  if (!subscriber || key.empty()) return false;
  const std::lock_guard lock(subscription_lock_);
  subscriptions_[key].insert(subscriber);
  return true;
}

bool BghDataManager::removeSubscriber(BghDataManagerKVOProtocol* subscriber, const std::string* key) {
  if (!subscriber) return false;
  const std::lock_guard lock(subscription_lock_);
  if (key) {
    const auto found = subscriptions_.find(*key);
    if (found == subscriptions_.end()) return false;
    found->second.erase(subscriber);
    // No key is kept with an empty set; isKeySubscriped relies on this and merely looks for the
    // key.
    if (found->second.empty()) subscriptions_.erase(found);
    return true;
  }
  for (auto entry = subscriptions_.begin(); entry != subscriptions_.end();) {
    entry->second.erase(subscriber);
    entry = entry->second.empty() ? subscriptions_.erase(entry) : std::next(entry);
  }
  return true;
}

bool BghDataManager::isKeySubscriped(const std::string& key) {
  const std::lock_guard lock(subscription_lock_);
  return subscriptions_.count(key) > 0;
}

bool BghDataManager::isSubscriber(BghDataManagerKVOProtocol* subscriber, const std::string& key) {
  const std::lock_guard lock(subscription_lock_);
  const auto found = subscriptions_.find(key);
  return found != subscriptions_.end() && found->second.count(subscriber) > 0;
}

void BghDataManager::notifySubscribersForValue(const StoreValue& value, const std::string& key) {
  if (key.empty()) return;
  // The value and key are copied into the task, since the caller's may be gone when it runs.
  // Subscribers are looked up at that time, not at the time of the save.
  notify_queue_.Post([this, value, key] {
    std::set<BghDataManagerKVOProtocol*> subscribers;
    {
      const std::lock_guard lock(subscription_lock_);
      const auto found = subscriptions_.find(key);
      if (found == subscriptions_.end()) return;
      // Copied so that the callbacks run without the lock; a subscriber that adds or removes
      // subscriptions would otherwise deadlock or change the set during the loop.
      subscribers = found->second;
    }
    for (BghDataManagerKVOProtocol* subscriber : subscribers) subscriber->dataManagerNotifyValue(value, key);
  });
}

void BghDataManager::flush() {
  // On the file thread itself, as in a FileCompletion, waiting for the queue would mean waiting
  // for the running task, which never ends.
  if (file_queue_.IsCurrent()) return;
  file_queue_.PostAndWait([] {});
}

void BghDataManager::resetForTesting() {
  flush();
  // Drained after the file queue, whose completions may still save values and so queue
  // notifications. Both waits come before `lock_` is taken, because those callbacks may need it.
  notify_queue_.PostAndWait([] {});
  const std::unique_lock lock(lock_);
  cache_.clear();
  storage_.reset();
  const std::lock_guard subscription_lock(subscription_lock_);
  subscriptions_.clear();
}

}  // namespace nettle
