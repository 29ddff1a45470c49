#pragma once

#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/wavo/aliases.h"
#include "rtc/wavo/loggable.h"

namespace wavo {

// What the signalling remembers from one run to the next. Writes go to the disk, so they wait for a later task of the
// calling thread and do not hold up the request that is about to be sent. Reads are immediate.
class StorageProxy final : public Loggable {
 public:
  struct TokenInfo {
    static void Fields(auto& m, auto field) {
      field(1, m.tag_length);
      field(2, m.tiny_id);
      field(3, m.expiry);
      field(4, m.token);
      field(5, m.aes_key);
    }

    uint32_t tag_length = 0;
    uint64_t tiny_id = 0;
    uint64_t expiry = 0;  // Seconds since 1601.
    std::string token;
    std::string aes_key;
  };

  StorageProxy(std::string name, std::shared_ptr<mistra::PersistStorage> store)
      : name_(std::move(name)), store_(std::move(store)) {}

  void PutToken(uint32_t sdk_app_id, const std::string& user_id, const TokenInfo& info);
  std::optional<TokenInfo> GetToken(uint32_t sdk_app_id, const std::string& user_id);
  void ClearToken(uint32_t sdk_app_id, const std::string& user_id);

  void Put(const std::string& key, const std::string& text);
  std::optional<std::string> GetString(const std::string& key) const { return store_->GetString(key); }
  void Clear(const std::string& key);

  std::string ToString() const override { return name_; }

 private:
  void WriteLater(task::Task write);
  int64_t GetSaveTicks(const std::string& key) const;
  void DoCheckTokenCount();

  const std::string name_;
  const std::shared_ptr<mistra::PersistStorage> store_;
  bool count_checked_ = false;
  task::Lifetime lifetime_;
};

}  // namespace wavo
