#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>

#include "lite/NettleCocoa/Persistence/store_value.h"
#include "platform/task/thread.h"

// The SDK's only store: a key-value store whose persistent half is rewritten to one file after every change, record
// files by persistence type, and subscriptions to keys. Everything lies under the user's data folder, private to
// the user. Any thread.
namespace nettle {

enum BghPersistenceType : int64_t {
  BghPersistenceTypeData = 0,
  BghPersistenceTypeSetting = 1,
  BghPersistenceTypeCrash = 2,
  BghPersistenceTypeKeyValue = 3,
  BghPersistenceTypeBlock = 4,
  BghPersistenceTypeAnalytics = 5,
  BghPersistenceTypeHotfix = 6,
  BghPersistenceTypeGray = 7,
};

class BghDataManagerKVOProtocol {
 public:
  // On the store's notification thread.
  virtual void dataManagerNotifyValue(const StoreValue& value, const std::string& key) = 0;

 protected:
  ~BghDataManagerKVOProtocol() = default;
};

class BghDataManager {
 public:
  using SaveCompletion = std::function<void(const std::string& error)>;  // Empty when queued.
  using FileCompletion = std::function<void(const std::string& fileName, bool success)>;

  static BghDataManager& sharedManager();

  void saveValue(const std::string& key, StoreValue value, bool persistence, SaveCompletion completion = {});
  void saveValue(const std::string& key, StoreValue value) { saveValue(key, std::move(value), false); }
  void persistValue(const std::string& key, StoreValue value) { saveValue(key, std::move(value), true); }
  void batchSave(const StoreDictionary& values, bool persistence, SaveCompletion completion = {});
  // The cache first, then the storage; null when absent.
  StoreValue fetchValueForKey(const std::string& key);
  std::string fetchStringForKey(const std::string& key);
  void clearKeyValueCache();
  void clearKeyValueStorage();

  // Archives and writes on the file queue; the completion runs there.
  void persistObj(const StoreValue& object, BghPersistenceType type, bool notify, FileCompletion completion);
  void persistData(Bytes bytes, BghPersistenceType type, bool notify, FileCompletion completion);
  // Wait for the file queue. Nothing when the key names no file or the file does not hold an archive.
  std::optional<StoreValue> fetchObjWithKey(const std::string& key, BghPersistenceType type);
  std::optional<StoreValue> fetchObjFromFileWithFileName(const std::string& fileName, BghPersistenceType type);
  // Deletes the file that the key names; the key keeps its value. Without a file name the completion gets false.
  void deleteFileWithKey(const std::string& key, BghPersistenceType type, FileCompletion completion = {});
  void deleteFileAtPath(const std::filesystem::path& path);
  std::vector<std::filesystem::path> allFileURLWithPriority(BghPersistenceType type);
  void deleteAllCrashFiles();
  void deleteAllFilesExceptCrash();

  std::filesystem::path nettleRootFilePath();
  std::filesystem::path folderPathForPersistenceType(BghPersistenceType type);
  static std::string fileNameForPersitenceType(BghPersistenceType type);
  // Only paths whose file name begins "nettle-data-".
  static std::optional<Bytes> dataAtPath(const std::filesystem::path& path);

  bool addSubscriber(BghDataManagerKVOProtocol* subscriber, const std::string& key);
  // Without a key, from every key.
  bool removeSubscriber(BghDataManagerKVOProtocol* subscriber, const std::string* key);
  bool isKeySubscriped(const std::string& key);
  bool isSubscriber(BghDataManagerKVOProtocol* subscriber, const std::string& key);
  void notifySubscribersForValue(const StoreValue& value, const std::string& key);

  // Returns once every file operation queued so far, the newest key-value snapshot among them, is on the disk.
  void flush();
  // For tests: forgets what this process cached or loaded, as if it had just started. The files stay.
  void resetForTesting();

 private:
  BghDataManager();
  StoreDictionary& Storage();  // Under the lock.
  void QueueStorageWrite();    // Under the lock.
  void EnsureFolder(const std::filesystem::path& folder);
  void RemoveOldFolders();

  std::shared_mutex lock_;
  StoreDictionary cache_;
  std::optional<StoreDictionary> storage_;
  std::mutex subscription_lock_;
  std::map<std::string, std::set<BghDataManagerKVOProtocol*>> subscriptions_;
  std::mutex folder_lock_;
  std::optional<std::filesystem::path> root_;
  bool old_folders_checked_ = false;
  platform::task::Thread file_queue_{"nettle-persist"};
  platform::task::Thread notify_queue_{"nettle-kvnotify"};
};

}  // namespace nettle
