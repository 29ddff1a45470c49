#include "rtc/mistra_base/data_report/event_4tallyxer.h"

#include "platform/base/json.h"
#include "platform/task/clock.h"
#include "rtc/mistra_base/data_report/event_4tallyx_channel.h"
#include "rtc/mistra_base/mistra_version.h"
#include "rtc/mistra_base/system/system_info.h"
#include "rtc/mistra_base/util/identifiers.h"

namespace mistra {

Event4Tallyxer::Event4Tallyxer(int command, int module_id, const std::string& stream_url, bool report_device_info,
                               int data_type) {
  const std::string stream_id = GetStreamIdFromUrl(stream_url);
  header_["app_id"] = 0;
  header_["stream_id"] = stream_id;
  header_["module_id"] = module_id;
  header_["command"] = command;

  common_["uint32_platform"] = GetOnlinePlatformType();
  common_["bytes_version"] = GetSDKVersion();
  common_["bytes_bizid"] = "5000";
  common_["uint64_appid"] = 0;
  common_["bytes_stream_id"] = stream_id;
  common_["uint32_module_id"] = module_id;
  common_["uint32_command"] = command;
  common_["uint32_data_type"] = data_type;
  common_["bytes_token"] = GenerateUuidV4();
  common_["uint32_service"] = 1;
  common_["uint64_data_time"] = task::WallNowMs() / 1000;
  if (report_device_info) {
    AddDeviceInfo();
  } else {
    common_["str_stream_url"] = stream_url;
  }
}

void Event4Tallyxer::AddDeviceInfo() {
  common_["dev_type"] = SystemInfo::GetPlatformInfo();
  common_["net_type"] = std::to_string(SystemInfo::GetNetworkType());
  common_["dev_id"] = SystemInfo::GetDeviceUuid();
  common_["dev_uuid"] = SystemInfo::GetDeviceUuid();
  common_["app_name"] = SystemInfo::GetAppName() + ":" + SystemInfo::GetAppPackageName();
  common_["app_version"] = SystemInfo::GetAppVersion();
  common_["sys_version"] = SystemInfo::GetSystemOSVersion();
  common_["sdk_id"] = "1";
}

void Event4Tallyxer::SendReport() const {
  Json::Value item = common_;
  for (const std::string& key : event_.getMemberNames()) item[key] = event_[key];
  Json::Value packet = header_;
  packet["data"].append(std::move(item));
  Event4TallyxChannel::SendPacket(AsBytes(platform::WriteJson(packet)), /*reliable=*/true);
}

}  // namespace mistra
