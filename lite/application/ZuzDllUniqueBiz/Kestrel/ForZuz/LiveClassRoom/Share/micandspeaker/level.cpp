// The microphone's live level on its button, the system sound's on the sharing button, and the check that warns when
// an open microphone picks up nothing.

#include <QDateTime>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/AbstractBaseUI/wave_delegate.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/mic_and_speaker_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/mic_and_speaker_texts.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using Zuz::MicAndSpeaker::Tr;

// Levels are clamped to 0 to 99 before they reach a wave delegate.
constexpr int kTopLevel = 99;
constexpr unsigned kHeardLevel = 31;   // One sample this loud proves the microphone works.
// 30 lies between the two limits: during the check it does not prove the microphone works, but as
// the final sample it is enough to prevent the warning.
constexpr unsigned kSilentLevel = 29;  // At the end of the check, this quiet or quieter counts as no sound.
constexpr int kCheckStartMs = 2000;
constexpr int kCheckLengthMs = 9000;
// Raises the shown system-sound level by a fifth: 50 is shown as 60, and 83 gives 99.6, cut to 99,
// so everything from 83 up shows as full.
constexpr float kAccompanyGain = 1.2f;

int ClampLevel(int level) { return std::clamp(level, 0, kTopLevel); }

}  // namespace

void CUIMicAndSpeakerController::OnUpdateMicVolIndicateTimer() {
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) return;
  const unsigned level = avOperator->GetMicDynamicVolume();
  // Only a running check can be passed. In the two seconds before it starts the stamp is 0, so a
  // loud sample then does not count.
  if (level >= kHeardLevel && m_micCheckStamp != 0) {
    m_micCheckStamp = 0;
    ZUZ_INFO("检测到麦克风有采集，判断其工作正常");
  }
  doUpdateMicVolLevelPic(static_cast<int>(level));
  DoUpdateAccompanyVolLevelPic(static_cast<int>(avOperator->GetAudioDynamicVolume()));
}

void CUIMicAndSpeakerController::doUpdateMicVolLevelPic(int level) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_ptrMicVolBtn, "m_ptrMicVolBtn")) return;
  m_ptrMicVolBtn->setIcon(QIcon());
  if (ZUZ_CHECK_AS(AssertCheck, m_micWaveDelegate, "m_micWaveDelegate"))
    m_micWaveDelegate->SetCurrentProgress(ClampLevel(level));
}

void CUIMicAndSpeakerController::DoUpdateAccompanyVolLevelPic(int level) {
  // Students have no visible sharing button, so there is nothing to paint.
  if (IsForStudent()) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_ptrMusicAccompanyBtn, "m_ptrMusicAccompanyBtn")) return;
  m_ptrMusicAccompanyBtn->setIcon(QIcon());
  if (ZUZ_CHECK_AS(AssertCheck, m_accompanyWaveDelegate, "m_accompanyWaveDelegate"))
    m_accompanyWaveDelegate->SetCurrentProgress(
        ClampLevel(static_cast<int>(static_cast<float>(level) * kAccompanyGain)));
}

// Each call cancels the running check, and for a student with an open microphone plans a new one:
// it starts after 2 s and is judged 9 s later, 11 s in all. Several calls in a row plan several
// checks, of which the latest stamp wins.
void CUIMicAndSpeakerController::UpdateMicBtn(bool on) {
  m_micCheckStamp = 0;
  if (ZUZ_CHECK_AS(AssertCheck, m_micWaveDelegate, "m_micWaveDelegate")) m_micWaveDelegate->SetOpenState(on);
  if (on && IsForStudent()) BaseLib::Base::PostDelayInMainThread(this, kCheckStartMs, [this] { StartNoSoundCheck(); });
  if (ZUZ_CHECK_AS(AssertCheck, m_ptrMicVolBtn, "m_ptrMicVolBtn")) {
    m_ptrMicVolBtn->setChecked(on);
    m_ptrMicVolBtn->setToolTip(on ? Tr("点击关闭麦克风") : Tr("点击打开麦克风"));
  }
  // Paints at once, which matters most when the level timer is not running.
  OnUpdateMicVolIndicateTimer();
}

void CUIMicAndSpeakerController::StartNoSoundCheck() {
  const qint64 stamp = QDateTime::currentSecsSinceEpoch();
  m_micCheckStamp = stamp;
  // The stamp is captured by value, so the end of this check can tell whether it is still the
  // current one.
  BaseLib::Base::PostDelayInMainThread(this, kCheckLengthMs, [this, stamp] { EndNoSoundCheck(stamp); });
}

// A later check, or a loud enough sample, has replaced or cleared the stamp.
void CUIMicAndSpeakerController::EndNoSoundCheck(qint64 stamp) {
  if (m_micCheckStamp == 0 || m_micCheckStamp != stamp) return;
  // Two checks begun within the same second share a stamp; clearing it here makes the second end
  // return early, so the warning appears once.
  m_micCheckStamp = 0;
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) return;
  // The microphone may have been closed before the check even started, as that start is not
  // cancelled; hence the test that it is open.
  if (!avOperator->IsMicOpen() || avOperator->GetMicDynamicVolume() > kSilentLevel) return;
  Zuz::UIUtil::ShowMsgBoxAsync(nullptr, Tr("麦克风未检测到声音，如果已经开始说话，请检查麦克风设备是否正常工作。"),
                               Tr("麦克风设备无声音"), CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true);
}
