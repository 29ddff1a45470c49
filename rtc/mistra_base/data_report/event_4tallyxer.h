#pragma once

#include <json/value.h>

#include <string>

namespace mistra {

// Collects the values of one event report and sends them as JSON. One thread at a time.
class Event4Tallyxer {
 public:
  Event4Tallyxer(int command, int module_id, const std::string& stream_url, bool report_device_info, int data_type);

  void SetCommonIntValue(const std::string& key, int64_t value) { common_[key] = Json::Int64{value}; }
  void SetCommonStringValue(const std::string& key, const std::string& value) { common_[key] = value; }
  void SetEventIntValue(const std::string& key, int64_t value) { SetCommonIntValue(key, value); }
  // Wins over a common value of the same key.
  void SetEventStringValue(const std::string& key, const std::string& value) { event_[key] = value; }

  // Sends the values as they are now; they stay for the next call.
  void SendReport() const;

 private:
  void AddDeviceInfo();

  Json::Value header_;
  Json::Value common_;
  Json::Value event_;
};

}  // namespace mistra
