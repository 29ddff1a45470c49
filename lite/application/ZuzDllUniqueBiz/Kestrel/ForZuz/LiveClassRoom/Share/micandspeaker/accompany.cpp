// Sharing the sound that the computer plays into the class.

#include <QEvent>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/AbstractBaseUI/wave_delegate.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/mic_and_speaker_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/mic_and_speaker_texts.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/assistant_rule.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using Zuz::MicAndSpeaker::Tr;

constexpr int kStopTipMs = 3000;
constexpr char kFunctionSwitch[] = "AudioAccompanyButton";

}  // namespace

void CUIMicAndSpeakerController::OnMusicAccompanyBtnClicked(bool checked) {
  if (!checked) return StopAccompany({});
  if (!IsSpeakModeRaiseHands()) return StartAccompany({}, {});
  if (BaseLib::Base::IsCurPlatformType_Windows()) {
    ZUZ_INFO("举手模式，展示菜单让用户选播放器");
    m_playerSelectMenu = std::make_unique<Zuz::AudioPlayerHelper::CAudioPlayerSelectMenu>();
    m_playerSelectMenu->ShowAudioPlayerSelectMenu({this, [this](const QString& path) { OnPlayerChosen(path); }});
    return;
  }
  if (m_ptrMusicAccompanyBtn) m_ptrMusicAccompanyBtn->setChecked(false);
  Zuz::UIUtil::ShowToast(Tr("举手模式下不支持伴音功能"), 0);
}

void CUIMicAndSpeakerController::OnPlayerChosen(const QString& path) {
  ZUZ_INFO("用户选择的播放器:{}", path);
  if (!path.isEmpty()) {
    if (ZUZ_CHECK_AS(AssertCheck, Zuz::Misc::IsFileExist(path), "player")) StartAccompany(path, {});
    return;
  }
  if (m_ptrMusicAccompanyBtn) m_ptrMusicAccompanyBtn->setChecked(false);
  Zuz::UIUtil::ShowMsgBoxAsync(
      GetHostControl(),
      Tr("举手模式下开启伴音功能，需要指定一个音乐播放器；未检测到该电脑上有音乐播放器，请先下载并安装Zoq/网易云/"
         "酷狗/酷我播放器后重试"),
      Tr("提示"), CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true);
}

void CUIMicAndSpeakerController::StartAccompany(const QString& playerPath, const QString& extra) {
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) {
    // The button must not stay checked for a sharing that did not start.
    return UpdateMusicAccopanyAnimate(false);
  }
  if (avOperator->IsAccompanyEnable()) return;
  if (IsForD12Class() && !Zuz::BizUtil::AskAssistUserTeacherFunctions(
                             this, Tr("无小班直播助教无法使用该功能，请联系主讲老师播放音乐。"))) {
    // The button shows the sharing that did not start.
    return UpdateMusicAccopanyAnimate(false);
  }
  avOperator->StartAccompany(playerPath, extra);
  UpdateMusicAccopanyAnimate(false);
}

void CUIMicAndSpeakerController::StopAccompany(const QString& reason) {
  CAVSdkOperator* avOperator = Operator();
  if (!avOperator || !avOperator->IsAccompanyEnable()) return;
  if (!reason.isEmpty() && m_ptrMusicAccompanyBtn)
    Zuz::UIUtil::ShowBubbleTips(m_ptrMusicAccompanyBtn, reason, kStopTipMs, CShowBubbleTips::kAbove, true, true);
  avOperator->StopAccompany();
  UpdateMusicAccopanyAnimate(false);
}

bool CUIMicAndSpeakerController::IsAccompanyEnable() const {
  CAVSdkOperator* avOperator = Operator();
  return avOperator && avOperator->IsAccompanyEnable();
}

bool CUIMicAndSpeakerController::AccmpyMicBtnCanEnable() const {
  auto* classroom = TryFindController<IUIClassRoomController>();
  return !classroom || classroom->IsFuncEnabled(kFunctionSwitch);
}

void CUIMicAndSpeakerController::UpdateMusicAccopanyAnimate(bool forceOff) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_ptrMusicAccompanyBtn, "m_ptrMusicAccompanyBtn")) return;
  const bool running = IsAccompanyEnable();
  if (!forceOff && running) {
    m_ptrMusicAccompanyBtn->setToolTip(Tr("点击停止分享系统声音"));
    m_ptrMusicAccompanyBtn->setChecked(true);
    if (ZUZ_CHECK_AS(AssertCheck, m_accompanyWaveDelegate, "m_accompanyWaveDelegate"))
      m_accompanyWaveDelegate->SetOpenState(true);
    return;
  }
  if (!forceOff && !m_accompanyUsable) return;
  m_ptrMusicAccompanyBtn->setChecked(false);
  m_ptrMusicAccompanyBtn->setToolTip(Tr("点击开启分享系统声音"));
  if (ZUZ_CHECK_AS(AssertCheck, m_accompanyWaveDelegate, "m_accompanyWaveDelegate"))
    m_accompanyWaveDelegate->SetOpenState(false);
}

// Only a button that the class's function switch turns off explains itself; one disabled by the rules says nothing.
void CUIMicAndSpeakerController::InitBtnDisableHoverEventTips(QAbstractButton* button) {
  if (!ZUZ_CHECK_AS(AssertCheck, button, "button")) return;
  m_eventFilter.InstallEventFilter(button, [this](QObject* watched, QEvent* event) {
    auto* target = qobject_cast<QAbstractButton*>(watched);
    if (!target || target->isEnabled() || event->type() != QEvent::Enter || target->objectName() != kFunctionSwitch ||
        AccmpyMicBtnCanEnable()) {
      return false;
    }
    auto* tips = TryFindController<IUIMemberCustomeTipsController>();
    if (!tips) {
      Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIMemberCustomeTipsController::xtml);
      tips = TryFindController<IUIMemberCustomeTipsController>();
    }
    if (!ZUZ_CHECK_AS(AssertCheck, tips, "IUIMemberCustomeTipsController")) return false;
    const QPoint corner = target->mapToGlobal(QPoint(0, 0));
    tips->ShowOrHideTips(true, QPoint(corner.x() + target->width() / 2, corner.y() + target->height() + 5));
    return false;
  });
}
