#pragma once

#include <filesystem>
#include <functional>

#include "platform/base/json.h"

namespace platform::system {

// Named values that outlast the process, in one file per name that only its owner can read. Nothing is cached: each
// write is on the disk when it returns, and each read sees what any thread or process wrote last.
class Store {
 public:
  // Any text can be a name. The file lies in the product's data folder, as that is now.
  explicit Store(std::string_view name);

  const std::filesystem::path& path() const { return path_; }

  // All values as one object, or what is wrong with the file. The other readers take a damaged file for an empty one.
  Result<Json::Value> Load() const;

  // Null when absent.
  Json::Value GetJson(std::string_view key) const;
  // Empty when absent or of another kind; T is one of those of JsonAs.
  template <typename T>
  std::optional<T> Get(std::string_view key) const {
    return JsonAs<T>(GetJson(key));
  }
  bool Contains(std::string_view key) const { return !GetJson(key).isNull(); }
  std::vector<std::string> Keys() const;

  Status Set(std::string_view key, Json::Value value) const;
  Status Remove(std::string_view key) const;
  Status Clear() const;
  // Changes the object of all values in one step, while other writers wait. A damaged file is first set aside.
  Status Update(const std::function<void(Json::Value& values)>& change) const;

 private:
  std::filesystem::path path_;
};

}  // namespace platform::system
