#include "rtc/sdk/live/common/live_setting.h"

#include "rtc/mistra_base/system/system_info.h"

namespace mistra::live {

LiveSetting::LiveSetting() : user_id_(SystemInfo::GetDeviceUuid()) {}

LiveSetting& LiveSetting::GetInstance() {
  static LiveSetting* const instance = new LiveSetting();  // Never destroyed: readers may run at exit.
  return *instance;
}

}  // namespace mistra::live
