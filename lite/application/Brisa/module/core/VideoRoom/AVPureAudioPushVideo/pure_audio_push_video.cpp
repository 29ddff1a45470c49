/*
 * Feeds a still picture into the SDK's external capture while the user has sound but no video.
 * CheckIfNeedPushVideo passes a throttle and several state checks, then enables the capture,
 * builds the picture if needed and starts a timer whose ticks call Push. CheckIfNeedStopPush
 * undoes the capture and the timer. Both stamp m_lastCheckTick, so starting and stopping share one
 * throttle.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVPureAudioPushVideo/pure_audio_push_video.h"

#include <QImage>
#include <QPainter>
#include <cstring>

#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/color/color_convert.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

constexpr int kPushPeriodMs = 60;
// Compared with <=, so the next check passes from 4000 ms on.
constexpr quint64 kThrottleMs = 3999;
constexpr int kThrottledRecheckMs = 2000;
constexpr int kOpeningRecheckMs = 5000;
constexpr int kCanvasWidth = 640;
constexpr int kCanvasHeight = 480;
constexpr QRgb kCanvasColour = 0xFF202020;
constexpr char kTeacherPicture[] = ":/module/core/VideoRoom/res/pic/teacher_push_audio_pic.png";
constexpr char kStudentPicture[] = ":/module/core/VideoRoom/res/pic/student_push_audio_pic.png";

}  // namespace

// The timer's callback holds `this`, so the timer must not outlive the object.
CPureAudioPushVideo::~CPureAudioPushVideo() { BaseLib::Base::EraseTimer(m_timer); }

void CPureAudioPushVideo::OnEnterRoom() {
  m_pushing = false;
  // Zero lifts the throttle, so the first check in a new room need not wait for one made in the
  // last.
  m_lastCheckTick = 0;
}

bool CPureAudioPushVideo::CheckIfNeedPushVideo(CVideoRoomCoreController& host, CAVSdkOperator& op,
                                               const std::string& selfUin, bool force) {
  // Posts another check to the host, so that a check turned away for now is not lost.
  const auto recheck = [&host](int delayMs) {
    BaseLib::Base::PostDelayInMainThread(&host, delayMs, [&host] { host.CheckPushVideoWhenPureAudio(); });
  };
  if (Util::Time::GetTickCount64() - m_lastCheckTick <= kThrottleMs) {
    recheck(kThrottledRecheckMs);
    return false;
  }
  // While a share is still opening it is not yet clear whether there will be a picture. The tick
  // is not stamped here, so the later check is not throttled on account of this one.
  if (op.m_CameraShareState.State() == CAVSdkOperator::Operator_Opening ||
      op.m_MediaFileState.State() == CAVSdkOperator::Operator_Opening ||
      op.m_ScreenShareState.State() == CAVSdkOperator::Operator_Opening) {
    ZUZ_WARN("[纯音频补视频流] opening ! post next time");
    recheck(kOpeningRecheckMs);
    return false;
  }
  if (!Zuz::Core::IsClassRoomNewCloudType()) return false;
  if (op.GetVideoRoomState() != CAVSdkOperator::AVRoom_Entered) {
    ZUZ_WARN("[纯音频补视频流]CheckPushVideoWhenPureAudio skip room not Entered");
    return false;
  }
  if (op.IsSwitchingCamera()) {
    ZUZ_WARN("[纯音频补视频流]CheckPushVideoWhenPureAudio skip room SwitchingCamera");
    return false;
  }
  // Stamped only after the state checks above, so a skipped check does not delay the next.
  m_lastCheckTick = Util::Time::GetTickCount64();
  const auto streams = host.GetCurrentRoomStreamTimeStamp();
  const auto self = streams.find(selfUin);
  // An accompaniment counts as sound even when the user has no entry among the streams.
  const bool hasAudio = op.IsAccompanyEnable() || (self != streams.end() && self->second.audioTimeStamp != 0);
  const bool hasVideo = self != streams.end() && self->second.subTimeStamp != 0;
  if (!hasAudio || hasVideo || op.IsWindowShareOrScreenShareing() || op.IsMediaFileShareing() ||
      op.IsCameraShareing() || op.IsPIPStarted_NotCompositedMode()) {
    host.StopPushVideoWhenNoAudioOrHasVideo();
    // Read after the stop request, so the result tells whether the placeholder outlived it.
    return m_pushing;
  }
  // A capture that is already on is left as it is, and no second start is made on top of it.
  if (op.ExternalCapture_IsEnable()) return false;

  op.ExternalCapture_EnableCapture(true, CAVSdkOperator::ExternalShare_Placeholder);
  // Built once and then kept, so the host's role decides the picture only at the first start.
  if (m_picture.empty()) BuildPicture(host);
  if (!ZUZ_CHECK_AS(RequireCheck, !m_picture.empty(), "m_PushVideo.pic.empty() == false")) return false;
  // Runs at about 16 frames a second. The callback keeps references to `host` and `op`, which must
  // therefore outlive the timer, and the value of `force` from the start.
  BaseLib::Base::SetTimer(&host, m_timer, kPushPeriodMs, [this, &host, &op, force] { Push(host, op, force); });
  ZUZ_INFO("[纯音频补视频流] 开始推假视频");
  m_pushing = true;
  return true;
}

// One timer tick. The sharing state is looked at again each time because a share or a camera may
// have begun since the start.
void CPureAudioPushVideo::Push(CVideoRoomCoreController& host, CAVSdkOperator& op, bool force) {
  if (!op.ExternalCapture_IsEnable()) return;
  if (!force && (op.IsWindowShareOrScreenShareing() || op.IsCameraShareing() || op.IsPIPStarted_NotCompositedMode())) {
    ZUZ_INFO("[纯音频补视频流]补流过程中发现不应该补流了");
    // The stop deletes the timer, which may not happen inside its own tick.
    return BaseLib::Base::PostDelayInMainThread(&host, 0, [&host] { host.StopPushVideoWhenNoAudioOrHasVideo(); });
  }
  // The capture call gets a writable buffer, so each tick hands it a copy and m_picture stays
  // intact.
  std::string frame = m_picture;
  op.ExternalCapture_FillCaptureFrame(frame.data(), static_cast<int>(frame.size()), m_pictureSize);
}

bool CPureAudioPushVideo::CheckIfNeedStopPush(CAVSdkOperator& op, bool force) {
  if (force || !op.ExternalCapture_IsEnable() || !m_pushing) return false;
  // Stamping the stop keeps the placeholder from coming back within the throttle time when the
  // states change quickly.
  m_lastCheckTick = Util::Time::GetTickCount64();
  op.ExternalCapture_EnableCapture(false, CAVSdkOperator::ExternalShare_Placeholder);
  m_pushing = false;
  BaseLib::Base::EraseTimer(m_timer);
  ZUZ_INFO("[纯音频补视频流] 关闭假视频");
  return true;
}

// Teachers and managers outside the D12 class get their picture centred on a fixed canvas;
// everyone else gets the bare picture at its own size.
void CPureAudioPushVideo::BuildPicture(const CVideoRoomCoreController& host) {
  QImage picture;
  if (host.IsForTeacherOrMgr() && !host.IsForD12Class()) {
    picture = QImage(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32);
    picture.fill(kCanvasColour);
    const QImage content(kTeacherPicture);
    // Without the content the plain canvas is still sent. In the other branch a missing picture
    // leaves m_picture empty, which the caller checks.
    if (ZUZ_CHECK_AS(FaultCheck, !content.isNull(), "isOK")) {
      ZUZ_CHECK(content.width() <= kCanvasWidth && content.height() < kCanvasHeight);
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.drawImage((kCanvasWidth - content.width()) / 2, (kCanvasHeight - content.height()) / 2, content);
    }
  } else {
    picture = QImage(host.IsForTeacherOrMgr() ? kTeacherPicture : kStudentPicture);
    if (!ZUZ_CHECK_AS(FaultCheck, !picture.isNull(), "isOK")) return;
  }
  // I420 wants even sides.
  picture = picture.convertToFormat(QImage::Format_ARGB32).copy(0, 0, picture.width() & ~1, picture.height() & ~1);
  m_pictureSize = picture.size();
  // RGB32_I420 is given a width and a height but no row stride, so the rows are packed without
  // gaps first.
  std::string argb(static_cast<size_t>(picture.width()) * picture.height() * 4, '\0');
  for (int y = 0; y < picture.height(); ++y)
    std::memcpy(argb.data() + static_cast<size_t>(y) * picture.width() * 4, picture.constScanLine(y),
                picture.width() * 4);
  // One byte of Y per pixel and a quarter each of U and V: 640 × 480 takes 460800 bytes.
  m_picture.resize(static_cast<size_t>(picture.width()) * picture.height() * 3 / 2);
  RGB32_I420(reinterpret_cast<const uint8_t*>(argb.data()), reinterpret_cast<uint8_t*>(m_picture.data()),
             picture.width(), picture.height());
}
