// The hooks that the room calls for every frame, on its own threads, and the stream stamps that they keep.

#include <cstring>

#include "lite/application/Brisa/interfaces/ntp_check_time.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

namespace Base = BaseLib::Base;

// Beyond this the encoder crops, and the teacher is told once.
constexpr int kLargestFrameSide = 4200;
constexpr int kLargeFrameTipDelayMs = 1000;
constexpr quint64 kEarlyInRoomS = 1000;
constexpr int kEarlyFirstFrameDelayMs = 300;
// A capture wants a picture larger than a thumbnail.
constexpr int kCaptureMinWidth = 320;
constexpr int kCaptureMinHeight = 240;
// The SDK reports levels of 0 to 60; users see them raised into 40 to 100.
constexpr int kPeakOffset = 40;
constexpr int kNoiseSuppressionLevel = 3;

size_t I420Size(int width, int height) { return static_cast<size_t>(width) * height * 3 / 2; }

}  // namespace

quint64 CVideoRoomCoreController::ServerTimeMs() const {
  return m_pNtpCheckTime ? m_pNtpCheckTime->GetServerTimeInMillisecond(false)
                         : Zuz::Core::GetServerTimeInMillisecond(false);
}

void CVideoRoomCoreController::OnSDKPreEncodeFrame(void* i420, int width, int height, Zuz::ZuzVideoSrcType type,
                                                   uint64_t timestamp, bool fromRenderPath) {
  if (!i420 || width <= 0 || height <= 0 || !timestamp) {
    return ZUZ_REPORT(RequireCheck, "pI420Data && width && height && timeStamp");
  }
  m_AVOperator.OnSDKPreEncodeFrame(i420, width, height, type, timestamp);
  if (type == Zuz::VideoSrc_Camera) {
    m_videoLayerForCameraOnly.DrawVideoLayeredView(i420, width, height, type, timestamp);
    if (fromRenderPath && m_AVOperator.IsPreviewCamera()) return;
  }
  const quint64 serverTime = ServerTimeMs();
  static std::atomic<bool> s_bTipsOnce = false;
  if ((width >= kLargestFrameSide || height >= kLargestFrameSide) && !s_bTipsOnce.exchange(true)) {
    Base::PostDelayInMainThread(this, kLargeFrameTipDelayMs, [] {
      BaseLib::UIUtil::BaseShowMsgBoxAsync(nullptr,
                                           "检测到当前视频分辨率达到上限，学生画面可能会发生剪裁，请通过画面预览确认"
                                           "画面情况，建议老师调低屏幕分辨率再上课。",
                                           "异常检测", tr("确认"), {}, {}, 1800000);
    });
  }
  CheckBigViewSizeChangeEvent_InEncodeThread(width, height, type);
  RemenberAVFrameTimeStamp(type, timestamp, serverTime, width, height, m_strSelfUin, true);

  if (type != Zuz::VideoSrc_Camera || m_AVOperator.IsCameraShareing())
    m_videoLayer.DrawVideoLayeredView(i420, width, height, type, timestamp);
  ServeCapture(i420, width, height);

  if (m_pGetVideoRoom_MaybeNull) StampWaterMark(static_cast<uint8_t*>(i420), width, height, type);
  m_AVOperator.OnSDKPreEncodeFrame_Final(i420, width, height, type, timestamp);
}

void CVideoRoomCoreController::StampWaterMark(uint8_t* picture, int width, int height, Zuz::ZuzVideoSrcType type) {
  const bool d12 = m_bD12Class;
  if (type != Zuz::VideoSrc_Camera) {
    if (!d12) m_waterMark.Mark(type, picture, 0, width, height, false);
  } else if (!(m_AVOperator.ExternalCaptureSwitchedOn() && d12)) {
    if (width <= kCaptureMinWidth && height <= kCaptureMinHeight) {
      if (Zuz::Core::IsAppForD12Teacher()) m_waterMark.Mark(type, picture, 0, width, height, true);
    } else if (!m_AVOperator.IsPreviewCamera() && m_AVOperator.IsCameraShareing()) {
      m_waterMark.Mark(type, picture, 0, width, height, false);
    }
  }
}

void CVideoRoomCoreController::CheckBigViewSizeChangeEvent_InEncodeThread(int width, int height, int type) {
  {
    const std::lock_guard lock(m_frameSizeMutex);
    auto [entry, added] = m_mapShareVideoFrameSize.try_emplace(type, -1, -1);
    if (entry->second == QSize(width, height)) return;
    entry->second = QSize(width, height);
  }
  Base::PostDelayInMainThread(this, 0, [this, width, height, type] {
    if (m_AVOperator.GetVideoRoomState() == CAVSdkOperator::AVRoom_Exited) return;
    Evt_VideoFrameSizeChange event;
    event.width = width;
    event.height = height;
    event.streamType = type;
    FireEvent(event);
  });
}

std::map<int, QSize> CVideoRoomCoreController::GetCurrentShareAllVideoFrameSize() {
  const std::lock_guard lock(m_frameSizeMutex);
  return m_mapShareVideoFrameSize;
}

void CVideoRoomCoreController::CaptureCurrentVideoYUV_ForD12(CZuzFunction<void(CatchImageData&)> callback,
                                                             unsigned timeoutMs) {
  {
    const std::lock_guard lock(m_d12CaptureMutex);
    m_d12Capture = std::move(callback);
  }
  if (timeoutMs == 0) return;
  Base::PostDelayInMainThread(this, static_cast<int>(timeoutMs), [this] {
    CZuzFunction<void(CatchImageData&)> pending;
    {
      const std::lock_guard lock(m_d12CaptureMutex);
      std::swap(pending, m_d12Capture);
    }
    CatchImageData none;
    if (pending.IsCallable()) pending(none);
  });
}

void CVideoRoomCoreController::ServeCapture(const void* i420, int width, int height) {
  CZuzFunction<void(CatchImageData&)> pending;
  {
    const std::lock_guard lock(m_d12CaptureMutex);
    if (!m_d12Capture.IsCallable()) return;
    std::swap(pending, m_d12Capture);
  }
  CatchImageData image{std::string(static_cast<const char*>(i420), I420Size(width, height)), width, height};
  pending(image);
}

void CVideoRoomCoreController::OnSDKRemortVideo(const QString& userId, void* i420, int width, int height,
                                                Zuz::ZuzVideoSrcType type, uint64_t timestamp) {
  RemenberAVFrameTimeStamp(type, timestamp, ServerTimeMs(), width, height, userId.toStdString(), false);
  if (i420 && width > kCaptureMinWidth && height > kCaptureMinHeight) ServeCapture(i420, width, height);
}

void CVideoRoomCoreController::RemenberAVFrameTimeStamp(int type, uint64_t timestamp, uint64_t serverTime, int width,
                                                        int height, const std::string& userId, bool isSelf) {
  AVStateType first{};
  const char* tag = nullptr;
  const std::lock_guard lock(m_avRoomUserStateMutex);
  AVRoomUserState& user = m_mapAVRoomUserState[userId];
  switch (type) {
    case Zuz::VideoSrc_Camera:
      if (user.cameraTimeStamp == 0) first = Zuz::EVENT_ID_HAS_CAMERA_VIDEO, tag = "oncamera";
      user.cameraTimeStamp = timestamp;
      user.cameraServerTime = serverTime;
      user.cameraWidth = width;
      user.cameraHeight = height;
      break;
    case Zuz::VideoSrc_Screen:
    case Zuz::VideoSrc_MediaFile:
      if (user.subTimeStamp == 0) {
        first = type == Zuz::VideoSrc_Screen ? Zuz::EVENT_ID_HAS_SCREEN_VIDEO : Zuz::EVENT_ID_HAS_MEDIA_VIDEO;
        tag = type == Zuz::VideoSrc_Screen ? "onscreen" : "onmedia";
      }
      user.subTimeStamp = timestamp;
      user.subServerTime = serverTime;
      user.subWidth = width;
      user.subHeight = height;
      break;
    default:
      return ZUZ_FAULT();
  }
  if (!tag) return;
  if (isSelf) {
    Base::PostDelayInMainThread(this, 0, [this, tag, serverTime] {
      if (m_pNtpCheckTime) m_pNtpCheckTime->NtpCheckTimeReportResult(tag, serverTime, GetZuzContext());
    });
  }
  const quint64 uin = QString::fromStdString(userId).toULongLong();
  const int delay = GetTimeStayInRoom() < kEarlyInRoomS ? kEarlyFirstFrameDelayMs : 0;
  Base::PostDelayInMainThread(this, delay,
                              [this, first, uin, width, height] { NoticeTimestampChange(first, uin, width, height); });
}

void CVideoRoomCoreController::NoticeTimestampChange(AVStateType state, quint64 uin, int width, int height) {
  if (m_AVOperator.GetVideoRoomState() == CAVSdkOperator::AVRoom_Exited) return;
  Evt_StreamTimeStampChange event;
  event.state = state;
  event.uin = uin;
  event.width = width;
  event.height = height;
  FireEvent(event);
}

std::map<std::string, IVideoRoomCoreController::AVRoomUserState>
CVideoRoomCoreController::GetCurrentRoomStreamTimeStamp() {
  const std::lock_guard lock(m_avRoomUserStateMutex);
  return m_mapAVRoomUserState;
}

IVideoRoomCoreController::AVRoomUserState CVideoRoomCoreController::GetSelfRoomStreamTimeStamp() {
  const std::lock_guard lock(m_avRoomUserStateMutex);
  const auto found = m_mapAVRoomUserState.find(m_strSelfUin);
  return found == m_mapAVRoomUserState.end() ? AVRoomUserState{} : found->second;
}

void CVideoRoomCoreController::onRecvCustomCmdMsgByRoomUDP(const char* userId, int cmdId, unsigned seq,
                                                           const uint8_t* data, unsigned size) {
  Evt_OnRecvSDKVideoRoomUDPCustomMessage event;
  event.uin = QByteArray(userId ? userId : "").toULongLong();
  event.seq = seq;
  event.cmd = cmdId;
  event.data = data;
  event.length = size;
  FireEventQuietly(event);
}

void CVideoRoomCoreController::OnPreMixAudioFrame(unsigned bits, unsigned channels, unsigned sampleRate, uint8_t* data,
                                                  unsigned length, uint64_t /*timestamp*/) {
  m_audioMixer.MixWithSrc(bits, channels, sampleRate, data, length);
}

void CVideoRoomCoreController::OnPreMicCaptureAudioFrame(unsigned bits, unsigned channels, unsigned sampleRate,
                                                         uint8_t* data, unsigned length, uint64_t timestamp) {
  // A stale state of the microphone costs a frame at most.
  if (!m_bTeacherOrMgr && !m_AVOperator.IsMicOpen()) return;
  m_audioMixer.OnPreMicCaptureAudioFrame(bits, channels, sampleRate, data, length, timestamp);
}

void CVideoRoomCoreController::OnPreSendAudioFrame(unsigned /*bits*/, unsigned /*channels*/, unsigned /*sampleRate*/,
                                                   uint8_t* /*data*/, unsigned /*length*/, uint64_t timestamp) {
  if (!m_AVOperator.IsAccompanyEnable() && !m_AVOperator.IsMicOpen()) return;
  const std::lock_guard lock(m_avRoomUserStateMutex);
  AVRoomUserState& self = m_mapAVRoomUserState[m_strSelfUin];
  if (timestamp != 0 && self.audioTimeStamp == 0) {
    Base::PostDelayInMainThread(this, 0, [this, uin = Zuz::Core::GetSelfTinyID()] {
      NoticeTimestampChange(Zuz::EVENT_ID_HAS_AUDIO, uin, 0, 0);
    });
  }
  self.audioTimeStamp = timestamp;
}

void CVideoRoomCoreController::OnPreRecvAudioFrame(uint64_t timestamp, const std::string& userId, int peak) {
  if (timestamp == 0) timestamp = QDateTime::currentMSecsSinceEpoch();
  if (userId.empty()) {
    static std::atomic<unsigned> s_limiterCounter = 0;
    if (s_limiterCounter++ % 10 == 0) ZUZ_FAULT();
    return;
  }
  const quint64 uin = QString::fromStdString(userId).toULongLong();
  const std::lock_guard lock(m_avRoomUserStateMutex);
  AVRoomUserState& user = m_mapAVRoomUserState[userId];
  if (user.audioTimeStamp == 0) {
    Base::PostDelayInMainThread(this, 0, [this, uin] { NoticeTimestampChange(Zuz::EVENT_ID_HAS_AUDIO, uin, 0, 0); });
  }
  user.audioTimeStamp = timestamp;
  if (peak <= 0) return;
  Base::PostDelayInMainThread(this, 0, [this, uin, peak] {
    if (uin) m_mapUserVolume[uin] = static_cast<unsigned>(peak + kPeakOffset);
    Evt_AudioRemortMicPeekLevel event;
    event.uid = CZuzUID(uin);
    event.level = peak;
    FireEventQuietly(event);
  });
}

void CVideoRoomCoreController::OpenAINoiseDes(bool on) {
  if (m_pGetVideoRoom_MaybeNull && m_pGetVideoRoom_MaybeNull->IsWavoSDK() && on) {
    const bool windows = Base::GetPlatformType() == ZUZ_PLATFORM_WINDOWS;
    m_pGetVideoRoom_MaybeNull->Audio_ForceEnableNS(windows ? 0 : kNoiseSuppressionLevel);
  }
  m_bAINoiseDes = on;
  ZUZ_INFO("AI降噪:{}", on);
}
