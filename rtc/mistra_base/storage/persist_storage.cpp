/*
 * Keeps named key-value stores on disk and hands them out through a factory. FileStorage opens the
 * store of its name for each operation and holds no values itself. Reads of a key that it lacks go
 * on to the fallback, which for named stores is the factory's global store, while writes, Clear
 * and GetAllKeys stay within its own name. The factory guards its global pointer with a mutex.
 */
#include "rtc/mistra_base/storage/persist_storage.h"

#include <mutex>

#include "platform/base/encoding.h"
#include "platform/system/store.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra {
namespace {

// The file is the only state, so all objects of one name agree.
class FileStorage final : public PersistStorage {
 public:
  explicit FileStorage(std::string_view name, std::shared_ptr<PersistStorage> fallback = nullptr)
      : name_(name), fallback_(std::move(fallback)) {}

  void Put(std::string_view key, uint32_t value) override { Set(key, value); }
  void Put(std::string_view key, uint64_t value) override { Set(key, Json::UInt64{value}); }
  void Put(std::string_view key, std::string_view text) override { Set(key, std::string(text)); }
  void Put(std::string_view key, ByteSpan bytes) override {
    Set(key, platform::HexEncode(bytes, platform::LetterCase::kUpper));
  }
  void Clear(std::string_view key) override {
    // The fallback is untouched, so a later read of this key may still return the global value.
    if (store().Contains(key)) store().Remove(key);
  }
  // Every write is durable by itself.
  void Commit() override {}

  std::optional<uint32_t> GetUint32(std::string_view key) const override { return GetUint64(key); }

  std::optional<uint64_t> GetUint64(std::string_view key) const override {
    const auto value = store().Get<uint64_t>(key);
    return value || !fallback_ ? value : fallback_->GetUint64(key);
  }

  std::optional<std::string> GetString(std::string_view key) const override {
    const auto text = store().Get<std::string>(key);
    return text || !fallback_ ? text : fallback_->GetString(key);
  }

  std::optional<Buffer> GetBuffer(std::string_view key) const override {
    // Bytes are stored as hexadecimal text, so they are read as a string, fallback included. Text
    // that does not decode reads as empty.
    const auto text = GetString(key);
    if (!text) return std::nullopt;
    const auto bytes = platform::HexDecode(*text);
    if (!bytes) return std::nullopt;
    return Buffer(*bytes);
  }

  std::vector<std::string> GetAllKeys() const override { return store().Keys(); }

 private:
  platform::system::Store store() const { return platform::system::Store(name_); }

  void Set(std::string_view key, Json::Value value) {
    const platform::Status status = store().Set(key, std::move(value));
    // Put returns nothing, so the log is the sole sign of a failed write.
    if (!status) MISTRA_LOG(kError, "Cannot store {}: {}", key, status.error());
  }

  const std::string name_;
  const std::shared_ptr<PersistStorage> fallback_;
};

struct Factory {
  std::mutex mutex;
  std::shared_ptr<PersistStorage> global = std::make_shared<FileStorage>(PersistStorageFactory::kGlobalDomain);
};

Factory& GetFactory() {
  // Never deleted, so that threads still running at process exit can use it.
  static auto* const factory = new Factory;
  return *factory;
}

}  // namespace

void PersistStorageFactory::Initialize() {
  Factory& factory = GetFactory();
  std::lock_guard lock(factory.mutex);
  // The global store exists from the factory's first use, so this has an effect only after
  // Terminate.
  if (!factory.global) factory.global = std::make_shared<FileStorage>(kGlobalDomain);
}

void PersistStorageFactory::Terminate() {
  Factory& factory = GetFactory();
  std::lock_guard lock(factory.mutex);
  // Drops the factory's reference only. Named stores and callers that hold the global store keep
  // it alive.
  factory.global.reset();
}

std::shared_ptr<PersistStorage> PersistStorageFactory::GetStorage(std::string_view name) {
  Factory& factory = GetFactory();
  std::lock_guard lock(factory.mutex);
  // A named store made while the global one is null has no fallback for its whole life, even after
  // Initialize.
  return name == kGlobalDomain ? factory.global : std::make_shared<FileStorage>(name, factory.global);
}

}  // namespace mistra
