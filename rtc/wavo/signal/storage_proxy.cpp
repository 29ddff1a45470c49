#include "rtc/wavo/signal/storage_proxy.h"

#include <map>

#include "rtc/mistra_base/pb/message.h"

namespace wavo {
namespace {

constexpr char kTokenMark[] = "aes_token";
constexpr int kSaveTimeField = 6;  // Follows those of TokenInfo.
constexpr size_t kMaxTokens = 100;

std::string TokenKey(uint32_t sdk_app_id, const std::string& user_id) {
  return std::to_string(sdk_app_id) + user_id + kTokenMark;
}

bool Load(const mistra::PersistStorage& store, const std::string& key, pb::PbDecoder& record) {
  const auto bytes = store.GetBuffer(key);
  return bytes && record.Decode(bytes->data(), bytes->size());
}

}  // namespace

void StorageProxy::PutToken(uint32_t sdk_app_id, const std::string& user_id, const TokenInfo& info) {
  pb::PbEncoder record;
  pb::Write(record, info);
  pb::Set(record, kSaveTimeField, task::NowMs());
  WriteLater(
      [this, key = TokenKey(sdk_app_id, user_id), bytes = record.Encode()] { store_->Put(key, ByteSpan(bytes)); });
  if (!std::exchange(count_checked_, true)) WriteLater([this] { DoCheckTokenCount(); });
}

std::optional<StorageProxy::TokenInfo> StorageProxy::GetToken(uint32_t sdk_app_id, const std::string& user_id) {
  const std::string key = TokenKey(sdk_app_id, user_id);
  pb::PbDecoder record;
  if (!Load(*store_, key, record)) return std::nullopt;
  TokenInfo info;
  bool complete = true;
  TokenInfo::Fields(info, [&](int field, auto& value) { complete &= pb::Get(record, field, value); });
  if (complete) return info;
  Clear(key);
  WAVO_LOG(kInfo, "clear token due to miss field, key:{}", key);
  return std::nullopt;
}

void StorageProxy::ClearToken(uint32_t sdk_app_id, const std::string& user_id) { Clear(TokenKey(sdk_app_id, user_id)); }

void StorageProxy::Put(const std::string& key, const std::string& text) {
  WriteLater([this, key, text] { store_->Put(key, std::string_view(text)); });
}

void StorageProxy::Clear(const std::string& key) {
  WriteLater([this, key] { store_->Clear(key); });
}

void StorageProxy::WriteLater(task::Task write) {
  task::CurrentRunner()->Post(lifetime_.Guard([this, write = std::move(write)]() mutable {
    write();
    store_->Commit();
  }));
}

int64_t StorageProxy::GetSaveTicks(const std::string& key) const {
  int64_t saved_ms = -1;
  if (pb::PbDecoder record; Load(*store_, key, record)) pb::Get(record, kSaveTimeField, saved_ms);
  return saved_ms;
}

void StorageProxy::DoCheckTokenCount() {
  const std::vector<std::string> keys = store_->GetAllKeys();
  if (keys.size() <= kMaxTokens) return;
  std::multimap<int64_t, std::string> by_age;
  for (const std::string& key : keys) {
    if (key.find(kTokenMark) != key.npos) by_age.emplace(GetSaveTicks(key), key);
  }
  if (by_age.size() <= kMaxTokens) return;
  WAVO_LOG(kWarning, "token storage count exceed the threshold, current count:{}, start to clear", by_age.size());
  while (by_age.size() > kMaxTokens) store_->Clear(by_age.extract(by_age.begin()).mapped());
}

}  // namespace wavo
