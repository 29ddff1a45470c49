#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rtc/mistra_base/buffer/buffer.h"
#include "rtc/mistra_base/buffer/bytes.h"

namespace mistra {

// Values that outlast the process. A key that is absent, or holds another kind of value, reads as empty. Any thread.
class PersistStorage {
 public:
  virtual ~PersistStorage() = default;

  // Each write goes to the disk before it returns, so keep them off the media threads.
  virtual void Put(std::string_view key, uint32_t value) = 0;
  virtual void Put(std::string_view key, uint64_t value) = 0;
  virtual void Put(std::string_view key, std::string_view text) = 0;
  virtual void Put(std::string_view key, ByteSpan bytes) = 0;
  virtual void Clear(std::string_view key) = 0;
  virtual void Commit() = 0;

  virtual std::optional<uint32_t> GetUint32(std::string_view key) const = 0;
  virtual std::optional<uint64_t> GetUint64(std::string_view key) const = 0;
  virtual std::optional<std::string> GetString(std::string_view key) const = 0;
  virtual std::optional<Buffer> GetBuffer(std::string_view key) const = 0;
  virtual std::vector<std::string> GetAllKeys() const = 0;
};

class PersistStorageFactory {
 public:
  static constexpr char kGlobalDomain[] = "com.mistra.storage.global";

  static void Initialize();
  static void Terminate();

  // A named store answers from the global one for keys that it lacks. The global one is null from Terminate to the
  // next Initialize.
  static std::shared_ptr<PersistStorage> GetStorage(std::string_view name);
  static std::shared_ptr<PersistStorage> GetGlobalStorage() { return GetStorage(kGlobalDomain); }
};

}  // namespace mistra
