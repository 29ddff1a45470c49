/*
 * Keeps each store as one JSON object in its own file and reads it afresh for each request. Set,
 * Remove and Clear go through Update, which holds the folder lock from its read to its write, so
 * that no writer loses another's change. Readers take no lock, because a write replaces the whole
 * file at once.
 */
#include "platform/system/store.h"

#include <fcntl.h>
#include <sys/file.h>

#include "platform/base/descriptor.h"
#include "platform/base/file.h"
#include "platform/system/folders.h"

namespace platform::system {
namespace {

// Locks the folder, because the file itself is replaced by each write. Closing the descriptor unlocks it.
Result<UniqueFd> LockFolder(const std::filesystem::path& folder) {
  if (const Status created = CreateFolders(folder); !created) return created.failure();
  // The stores share one folder, so writers of different stores wait for each other too.
  UniqueFd fd(RetryOnInterrupt([&] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  if (!fd || RetryOnInterrupt([&] { return flock(fd.get(), LOCK_EX); }) != 0) {
    return ErrnoFailure("cannot lock " + folder.string());
  }
  return fd;
}

}  // namespace

Store::Store(std::string_view name) : path_(ProductDataFolder() / "stores" / (EscapeFileName(name) + ".json")) {}

Result<Json::Value> Store::Load() const {
  std::error_code error;
  // A file that was not written yet is an empty store, not a failure.
  if (!std::filesystem::exists(path_, error) && !error) return Json::Value(Json::objectValue);
  const auto text = ReadFile(path_);
  if (!text) return text.failure();
  auto values = ParseJsonObject(*text);
  if (!values) return Failure{path_.string() + ": " + values.error()};
  return values;
}

Json::Value Store::GetJson(std::string_view key) const { return JsonMember(Load().value_or({}), key); }

// After a failed Load the value is null, which has no member names.
std::vector<std::string> Store::Keys() const { return Load().value_or({}).getMemberNames(); }

Status Store::Set(std::string_view key, Json::Value value) const {
  return Update([&](Json::Value& values) { values[std::string(key)] = std::move(value); });
}

Status Store::Remove(std::string_view key) const {
  return Update([&](Json::Value& values) { values.removeMember(std::string(key)); });
}

Status Store::Clear() const {
  return Update([](Json::Value& values) { values.clear(); });
}

Status Store::Update(const std::function<void(Json::Value&)>& change) const {
  const auto lock = LockFolder(path_.parent_path());
  if (!lock) return lock.failure();
  auto values = Load();
  if (!values) {
    std::error_code error;
    // Each failure of Load leads here, a failed read as well as malformed JSON. The rename
    // replaces an earlier .damaged file. If it fails, the caller gets Load's failure and nothing
    // is written.
    std::filesystem::rename(path_, path_.string() + ".damaged", error);
    if (error) return values.failure();
    values = Json::Value(Json::objectValue);
  }
  change(*values);
  return WriteFileAtomically(path_, WriteJson(*values), FileAccess::kOwnerOnly);
}

}  // namespace platform::system
