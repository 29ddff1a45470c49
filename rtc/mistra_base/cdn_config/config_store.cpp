#include "rtc/mistra_base/cdn_config/config_store.h"

#include "platform/base/digest.h"
#include "platform/base/file.h"
#include "platform/base/zip.h"
#include "platform/system/folders.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/util/files.h"

namespace mistra::cdnconfig {
namespace {

constexpr char kFileNameKey[] = "com.vudadazi.cdnconfig.filename";
constexpr char kLastModifiedKey[] = "com.vudadazi.cdnconfig.last.modify";
constexpr char kNextUpdateTimeKey[] = "com.vudadazi.cdnconfig.next.update.time";

constexpr char kTmpDecZipFileName[] = "serverconfig.zip";
constexpr char kServerConfigFileName[] = "config.json";
constexpr uint64_t kMaxDocumentSize = 10 << 20;

// Empty when it is missing or too large.
std::string ReadDocument(const fs::path& file) {
  std::error_code error;
  return fs::file_size(file, error) <= kMaxDocumentSize ? platform::ReadFile(file).value_or("") : "";
}

}  // namespace

ConfigStore::ConfigStore()
    : directory_(platform::system::ConfigFolder() / "com.quillon.cloud.mistra" / "config"),
      storage_(PersistStorageFactory::GetGlobalStorage()) {}

ConfigParser ConfigStore::Load() {
  if (const auto name = storage_ ? storage_->GetString(kFileNameKey) : std::nullopt) {
    if (auto parser = LoadFile(*name)) return *std::move(parser);
  } else {
    MISTRA_LOG(kInfo, "Not found persist config file. Fall back to default.");
  }
  if (storage_) {
    for (const char* key : {kFileNameKey, kLastModifiedKey, kNextUpdateTimeKey}) storage_->Clear(key);
  }
  return {};
}

std::optional<ConfigParser> ConfigStore::LoadFile(const std::string& name) const {
  if (!PathExists(directory_ / name)) {
    MISTRA_LOG(kError, "Expected persist file: {} not exist. Fall back to default.", name);
    return std::nullopt;
  }
  const std::string text = ReadDocument(directory_ / name);
  const std::string digest = platform::Md5Hex(text);
  if (ConfigParser parser; digest == name && parser.Parser(text)) return parser;
  DeleteFile(name);
  MISTRA_LOG(kError, "Persist MD5 not match(expected: {} current: {}), or file parse failed. Fall back to default.",
             name, digest);
  return std::nullopt;
}

void ConfigStore::Install(ByteSpan archive, const std::optional<std::string>& last_modified) {
  const std::string text = UnpackDocument(archive);
  const std::string name = platform::Md5Hex(text);
  if (!storage_ || !ConfigParser().Parser(text) || !platform::WriteFileAtomically(directory_ / name, text)) return;

  const auto previous = storage_->GetString(kFileNameKey);
  storage_->Put(kFileNameKey, name);
  if (previous && previous != name) DeleteFile(*previous);
  if (last_modified) storage_->Put(kLastModifiedKey, *last_modified);
}

// In a folder of its own, where no entry can replace the file in use.
std::string ConfigStore::UnpackDocument(ByteSpan archive) const {
  const fs::path zip = directory_ / kTmpDecZipFileName;
  const fs::path staging = directory_ / "unpacked";
  std::string text;
  DeleteRecursively(staging);
  if (platform::WriteFileAtomically(zip, archive) && platform::ExtractZip(zip, staging)) {
    text = ReadDocument(staging / kServerConfigFileName);
  }
  DeleteRecursively(staging);
  DeletePath(zip);
  return text;
}

void ConfigStore::DeleteFile(const std::string& name) const {
  if (platform::IsInsideFolder(directory_ / name, directory_)) DeletePath(directory_ / name);
}

std::optional<std::string> ConfigStore::GetLastModified() const {
  return storage_ ? storage_->GetString(kLastModifiedKey) : std::nullopt;
}

std::optional<uint64_t> ConfigStore::GetNextUpdateTime() const {
  return storage_ ? storage_->GetUint64(kNextUpdateTimeKey) : std::nullopt;
}

void ConfigStore::SetNextUpdateTime(uint64_t time_ms) {
  if (storage_) storage_->Put(kNextUpdateTimeKey, time_ms);
}

}  // namespace mistra::cdnconfig
