/*
 * Checks the microphone and cameras, the primary screen and the Wifi signal. The look of a row and
 * the outcome reported to the sink are separate: Finish takes the look as an argument, while the
 * outcome comes from `failed`, which must be set before Finish is called. The device check waits
 * before it looks; the other two finish within OnStart.
 */
#include <QGuiApplication>
#include <QScreen>

#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/misc/wifi_quality.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/BeginClassEnvironmentCheck/check_items.h"
#include "lite/framework/edubase/edudebug/format.h"

namespace CheckBrain {
namespace {

using Row = CZuzEvnCheckItemCtrl;

constexpr int kDeviceLookMs = 2000;
constexpr int kLowestGoodHeight = 1080;
// Inclusive: 1080 and 1799 pass, 1079 is too low and 1800 too high.
constexpr int kHighestGoodHeight = 1799;
// Qualities 0 to 39 fail, 40 to 79 give a warning, and 80 or more pass.
constexpr unsigned kWeakWifi = 40;
constexpr unsigned kGoodWifi = 80;

}  // namespace

void CMicAndCameraCheck::OnStart() { Post(kDeviceLookMs); }

void CMicAndCameraCheck::OnPost() {
  auto* room = Find<IVideoRoomCoreController>();
  // Without a room there is nothing to ask; the row keeps its checking look.
  if (!room) return Complete();
  CAVSdkOperator* av = room->GetSDKOperatorNN();
  CAVSdkOperator::DeviceList microphones;
  CAVSdkOperator::DeviceList cameras;
  av->GetMicList(microphones);
  av->GetCameraList(cameras);

  QString text;
  // Exactly one camera adds no text, which lets the last line fall back to the plain message.
  if (cameras.size() >= 2) {
    const std::string selected = av->GetSelectedCameraId();
    const auto chosen = std::ranges::find(cameras, selected, &CAVSdkOperator::DeviceList::value_type::first);
    // A selected id that is not in the list leaves the name in the brackets empty.
    text += zuzSprintfSafeFmt("多个摄像头(已选择{})", chosen == cameras.end() ? std::string() : chosen->second);
  } else if (cameras.empty()) {
    text += "没有摄像头";
  }
  if (microphones.empty()) {
    failed = true;
    // The camera text stays in front, so a machine with neither device shows "没有摄像头没有连接麦克风".
    return Finish(Row::EvnCheck_Fail, text + "没有连接麦克风");
  }
  Finish(Row::EvnCheck_Pass, text.isEmpty() ? QString("已连接摄像头和麦克风") : text);
}

// Resolution shapes how sharp a shared screen looks, not whether a class can run, so no row of this one fails.
void CScreenCheck::OnStart() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Only the look is a failure: `failed` stays false, so the sink hears of a pass here and for
  // both bad resolutions below.
  if (!screen) return Finish(Row::EvnCheck_Fail, "获取屏幕信息出错");
  const QSize size = screen->geometry().size();
  if (size.height() < kLowestGoodHeight) {
    Finish(Row::EvnCheck_Fail, "分辨率较低,影响画面清晰度");
  } else if (size.height() <= kHighestGoodHeight) {
    Finish(Row::EvnCheck_Pass, zuzSprintfSafeFmt("屏幕分辨率{}*{}", size.width(), size.height()));
  } else {
    Finish(Row::EvnCheck_Fail, "分辨率太高,建议值为3200*1800以下");
  }
  static bool reported = false;
  // The size is sent once per process. The flag is set only when all conditions hold, so a start
  // without a controller does not use up the one report.
  if (!reported && Zuz::Core::IsAppForD12Teacher() && controller) {
    reported = true;
    Zuz::DataReport::CReport("ScreenResl").Val(1, size.width()).Val(2, size.height()).Submit(controller);
  }
}

void CWifiCheck::OnStart() {
  unsigned quality = 0;
  // A false result counts as having no Wifi, which is a pass.
  if (!Zuz::Server::GetWifiQuality::GetWifiQuality(quality)) return Finish(Row::EvnCheck_Pass, "不涉及(没有连接Wifi)");
  if (quality < kWeakWifi) {
    failed = true;
    Finish(Row::EvnCheck_Fail, "Wifi信号太弱");
  } else if (quality < kGoodWifi) {
    // A warning look still reports the item as not passed.
    failed = true;
    Finish(Row::EvnCheck_Warning, "Wifi信号弱");
  } else {
    Finish(Row::EvnCheck_Pass, "Wifi信号较好");
  }
}

}  // namespace CheckBrain
