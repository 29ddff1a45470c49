/*
 * Handles a click on the camera picture-in-picture button. The click has already toggled the
 * button, so its checked state is the wish to start or stop, and each refusal or failed start has
 * to uncheck it again. After the checks, the function switch and the user's setting decide whether
 * the camera is composed into the main picture or shared through a separate window controller.
 * Refusals and completed attempts are reported under one event name with different outcomes.
 */
#include <QAbstractButton>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/TeacherToolbar/TopTeacherToolbarControlle/top_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/operate_limiter.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/pip.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_head_pip.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

constexpr char kComposeKey[] = "int_ComposePipPictureToMainPicture";
constexpr char kComposeTipsKey[] = "showComposPipPic";
constexpr int kComposeTipsLimit = 2;

// The flags keep their zero defaults for refusals, where no start or stop was attempted.
void ReportPip(const QString& outcome, bool checked = false, bool composed = false) {
  Zuz::DataReport::CReport report("pipBtnClick");
  report.Str(1, outcome).Val(1, checked ? 1 : 0).Val(2, composed ? 1 : 0).Submit(nullptr);
}

// Whether the camera goes into the main picture rather than out as a share of its own.
bool ComposedIntoMainPicture() {
  // Flags 0 and 1 both follow the stored setting and differ only in its default, off for 0 and on
  // for 1. Flags 2 and 3 ignore the setting and force separate or composed.
  switch (Zuz::FunctionSwitch::getCameraComposeFlag()) {
    case 0:
      return BaseLib::Base::IntConfigOr(kComposeKey, 0, true) != 0;
    case 1:
      return BaseLib::Base::IntConfigOr(kComposeKey, 1, true) != 0;
    case 2:
      return false;
    case 3:
      return true;
    default:
      ZUZ_FAULT();
      return false;
  }
}

}  // namespace

void CUITopTeacherToolbarControlle::OnPipBtnClick(QWidget* pressed) {
  auto* button = qobject_cast<QAbstractButton*>(pressed);
  if (!ZUZ_CHECK_AS(RequireCheck, button, "pBtn")) return;
  // Applies to starting and stopping alike, and comes before the checks that concern starting
  // only.
  if (TipsUserIfClassNotBegin()) {
    button->setChecked(false);
    return ReportPip("classnotbegin");
  }
  const bool checked = button->isChecked();
  auto* limiter = TryFindController<IClassRoomOperateLimiterForTeacherCoreController>();
  // The server limit is asked only when starting, so a running picture can still be stopped after
  // the feature is disabled.
  if (checked && limiter && !limiter->GetShouldShowPipInPip()) {
    button->setChecked(false);
    Zuz::UIUtil::ShowToast("由于平台人数过多，当前画中画功能已经被服务器禁用，请下次授课再试");
    return ReportPip("Disabled");
  }
  if (!ZUZ_CHECK_AS(RequireCheck, TryFindController<IUIClassRoomWindowController>(), "IUIClassRoomWindowController"))
    return;
  // Both conflicts matter only for starting; without a video room controller they are not checked.
  if (auto* room = TryFindController<IVideoRoomCoreController>(); checked && room) {
    CAVSdkOperator* avOperator = room->GetSDKOperatorNN();
    const auto refuse = [button](const char* text, const char* outcome) {
      button->setChecked(false);
      Zuz::UIUtil::ShowMsgBoxAsync(nullptr, text);
      ReportPip(outcome);
    };
    if (avOperator->IsScreenPipCameraPreviewing())
      return refuse("请先关闭屏幕大头贴再重试", "ScreenPipCameraPreviewing");
    if (avOperator->IsCameraShareing()) return refuse("当前摄像头模式不需要开启画中画", "IsCameraShareing");
  }
  const bool composed = ComposedIntoMainPicture();
  if (composed) {
    if (BaseLib::Base::IsNeedTipsUser(kComposeTipsKey, kComposeTipsLimit, true)) {
      // The box is asynchronous, so the start or stop below goes on without waiting for an answer.
      Zuz::UIUtil::ShowMsgBoxAsync(nullptr,
                                   "老师画中画功能已经升级，【右击】画中画画面可调节大小。\n新模式开关在:\n"
                                   "  【直播间设置】-【把“画中画”的画面合成到大画面中】",
                                   "画中画将合入到主画面中");
    }
    auto* head = TryFindController<IUIScreenHeadPipButtonController>();
    // A false result unchecks the button so that it does not show a picture that failed to start.
    if (head && !head->StartOrStopHeadPic(checked, false)) button->setChecked(false);
  } else {
    auto* pip = TryFindController<IUIPIPWndController>();
    if (!pip) {
      // The window controller is created on first need and then looked up again, because the
      // creating call's result is not used here.
      Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIPIPWndController::xtml, nullptr, nullptr);
      pip = TryFindController<IUIPIPWndController>();
    }
    if (!ZUZ_CHECK_AS(RequireCheck, pip, "IUIPIPWndController")) return;
    if (!checked) {
      pip->StopPIPShare();
    } else if (!pip->StartPIPShareByRealStream_DonotDiretCallme(nullptr)) {
      button->setChecked(false);
    }
  }
  // Sends the state that was asked for. If the start failed, the button is unchecked by now
  // although the report says 1.
  ReportPip("startOrStop", checked, composed);
}
