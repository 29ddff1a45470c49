#pragma once

#include <string>

namespace mistra::live {

// Process-wide, made on first use. The application sets it before it starts players or pushers; reads and writes
// are not synchronised.
class LiveSetting {
 public:
  static LiveSetting& GetInstance();

  void SetUserId(const std::string& user_id) { user_id_ = user_id; }
  void SetAppId(const std::string& app_id) { app_id_ = app_id; }
  std::string GetUserId() const { return user_id_; }
  std::string GetAppId() const { return app_id_; }

 private:
  LiveSetting();

  std::string user_id_;  // The device's UUID until set.
  std::string app_id_;
};

}  // namespace mistra::live
