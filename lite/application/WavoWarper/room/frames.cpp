// All of this runs on the SDK's media threads, or on those that feed it.

#include <cstring>
#include <random>
#include <span>

#include "lite/application/WavoWarper/SdkDemo/text.h"
#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/log.h"

using namespace mistra;

namespace {

constexpr int kRefused = -1;
constexpr unsigned kBitsPerSample = 16;
constexpr size_t kSampledStep = 8;

// Lets through only frames whose data is plain memory, which CopyFrame relies on when it copies by
// length.
bool IsPlainI420(const WavoVideoFrame* srcFrame) {
  ZUZ_REQUIRE(srcFrame, false);
  ZUZ_REQUIRE(srcFrame->data, false);
  ZUZ_REQUIRE(srcFrame->videoFormat == WavoVideoPixelFormat_I420, false);
  ZUZ_REQUIRE(srcFrame->bufferType == WavoVideoBufferType_Buffer, false);
  return true;
}

// All refusals come before the first write, so a destination that is too small keeps its old
// contents. A frame given as its own destination counts as copied.
bool CopyFrame(const WavoVideoFrame* srcFrame, WavoVideoFrame* dstFrame) {
  ZUZ_REQUIRE(dstFrame, false);
  ZUZ_REQUIRE(dstFrame->data, false);
  if (dstFrame == srcFrame) return true;
  ZUZ_REQUIRE(srcFrame->length <= dstFrame->length, false);
  dstFrame->bufferType = srcFrame->bufferType;
  dstFrame->timestamp = srcFrame->timestamp;
  dstFrame->width = srcFrame->width;
  dstFrame->height = srcFrame->height;
  dstFrame->rotation = srcFrame->rotation;
  // Two different frame objects may still share or overlap a buffer, which memmove allows and
  // memcpy does not.
  std::memmove(dstFrame->data, srcFrame->data, srcFrame->length);
  return true;
}

// Screen and media file both arrive as the sub stream, so only the share state can tell them
// apart.
Zuz::ZuzVideoSrcType SourceOf(WavoVideoStreamType stream, SubStreamState share) {
  if (stream == WavoVideoStreamTypeBig || stream == WavoVideoStreamTypeSmall) return Zuz::VideoSrc_Camera;
  if (stream != WavoVideoStreamTypeSub) return Zuz::VideoSrc_None;
  return share == State_MediaFile ? Zuz::VideoSrc_MediaFile : Zuz::VideoSrc_Screen;
}

// The length is in bytes: 960 bytes give 480 samples, and an odd last byte is ignored. A missing
// frame or buffer gives an empty span, for which both peak functions return 0.
std::span<const int16_t> SamplesOf(const WavoAudioFrame* frame) {
  if (!frame || !frame->data) return {};
  return {reinterpret_cast<const int16_t*>(frame->data), frame->length / sizeof(int16_t)};
}

uint8_t* BytesOf(const auto* frame) { return reinterpret_cast<uint8_t*>(frame->data); }

// Level meters look at one frame in five. Drawn by lot, so that no user is passed over in a regular rotation.
bool IsMeasured() {
  // One generator for each thread, so the audio threads need no lock here.
  thread_local std::minstd_rand lots;
  return lots() % 5 == 0;
}

// Full scale is 32767: a peak of 16384 gives 1638400 / 32767, cut to 50. The product stays far
// within an int.
int Percent(int peak) { return peak * 100 / INT16_MAX; }

int FullPeak(const WavoAudioFrame* frame) {
  int peak = 0;
  for (const int16_t sample : SamplesOf(frame)) {
    // The lowest value has a magnitude of 32768, one above INT16_MAX. Leaving it out keeps the
    // peak within the scale that Percent expects.
    if (sample != INT16_MIN) peak = std::max(peak, std::abs(sample));
  }
  return peak;
}

}  // namespace

// Looks at every eighth sample, 60 out of 480, and starts from 0, so the result is never negative.
// Only positive swings count, whereas FullPeak takes all samples by magnitude.
int16_t GetPeakVolFraomAudioFrame(const WavoAudioFrame* frame) {
  const auto samples = SamplesOf(frame);
  int16_t peak = 0;
  for (size_t i = 0; i < samples.size(); i += kSampledStep) peak = std::max(peak, samples[i]);
  return peak;
}

// Copies the frame first and then lets the client work on the destination in place, so the source
// stays untouched unless both are the same frame. Returns 0 when the client was given its turn and
// kRefused when the frame was turned away.
int CWavoVideoRoom::doPreProcressVideoFrame(AVStreamType kind, WavoVideoFrame* srcFrame, WavoVideoFrame* dstFrame,
                                            bool fromRenderPath) {
  ZUZ_REQUIRE(m_pCallback, kRefused);
  if (!IsPlainI420(srcFrame)) return kRefused;
  // Other kinds are expected to be processed in place. Camera frames that still arrive after the
  // camera was closed are refused, unless they come from external capture.
  if (kind != AVStream_Camera) {
    ZUZ_CHECK(dstFrame == srcFrame);
  } else if (m_ZuzCameraState == Camera_Closed && !m_isEnableExternalCapture) {
    return kRefused;
  }
  if (!CopyFrame(srcFrame, dstFrame)) return kRefused;
  m_pCallback.Call([&](Client& client) {
    // The stream kind is cast straight to the client's source type, so the values of the two enums
    // must agree.
    client.OnSDKPreEncodeFrame(dstFrame->data, dstFrame->width, dstFrame->height, Zuz::ZuzVideoSrcType(kind),
                               dstFrame->timestamp, fromRenderPath);
  });
  return 0;
}

int CWavoVideoRoom::onProcessVideoFrame(WavoVideoFrame* srcFrame, WavoVideoFrame* dstFrame) {
  if (m_ZuzCameraState == Camera_Shareing) return doPreProcressVideoFrame(AVStream_Camera, srcFrame, dstFrame, false);
  // The desktop's SDK goes on with the destination whatever the answer.
  if (BaseLib::Base::IsCurPlatformType_Mac() && IsPlainI420(srcFrame)) CopyFrame(srcFrame, dstFrame);
  return kRefused;
}

void CWavoVideoRoom::onRenderVideoFrame(const char* userId, WavoVideoStreamType type, WavoVideoFrame* frame) {
  ZUZ_REQUIRE(m_pCallback);
  ZUZ_REQUIRE(frame->videoFormat == WavoVideoPixelFormat_I420);
  ZUZ_REQUIRE(frame->bufferType == WavoVideoBufferType_Buffer);
  // The picture only points into the SDK's frame and is valid no longer than this call; a renderer
  // that wants it later needs a copy.
  IVideoRenderCallback::RenderData picture{.width = frame->width,
                                           .height = int(frame->height),
                                           .data = BytesOf(frame),
                                           .dataLen = frame->length,
                                           .srcType = SourceOf(type, m_subStreemDataSrc.GetCurState()),
                                           .rotation = frame->rotation,
                                           .timestamp = frame->timestamp};
  const std::string user = TextOrEmpty(userId);
  bool hasRenderHanded = false;
  // An empty or null id means the own picture. It goes to RenderLocalFrame and never to
  // OnSDKRemortVideo.
  if (user.empty() || user == m_ownUserId.Get()) {
    hasRenderHanded = RenderLocalFrame(type, *frame, picture);
  } else {
    m_pCallback.Call([&](Client& client) {
      client.OnSDKRemortVideo(QString::fromStdString(user), frame->data, frame->width, frame->height, picture.srcType,
                              frame->timestamp);
    });
    hasRenderHanded = m_remoteRenderers.DoRender(user, type, &picture);
  }
  static EveryNth missed(10, 50);
  if (!hasRenderHanded && !user.empty() && missed.Due()) ZUZ_REPORT(FaultCheck, "hasRenderHanded");
}

bool CWavoVideoRoom::RenderLocalFrame(WavoVideoStreamType type, WavoVideoFrame& frame,
                                      IVideoRenderCallback::RenderData& picture) {
  // The picture and the frame share one buffer, so what the client changes here shows in the
  // preview. This has to come before DoRender.
  if (m_processesPreview && picture.srcType == Zuz::VideoSrc_Camera) {
    doPreProcressVideoFrame(AVStream_Camera, &frame, &frame, true);
  }
  (type == WavoVideoStreamTypeSub ? m_lastSubTimestamp : m_lastMainTimestamp) = frame.timestamp;
  const std::string self = m_ownUserId.Get();
  // The remote renderers are asked only if no local one took the picture. That serves a renderer
  // bound under the own id through BindRender, which knows only the remote set.
  return m_localRenderers.DoRender(self, type, &picture) || m_remoteRenderers.DoRender(self, type, &picture);
}

void CWavoVideoRoom::onCapturedRawAudioFrame(WavoAudioFrame* frame) {
  // The client gets the SDK's own buffer before the level is taken, so the meter shows the sound
  // as the client left it.
  m_pCallback.Call([=](Client& client) {
    client.OnPreMicCaptureAudioFrame(kBitsPerSample, frame->channel, frame->sampleRate, BytesOf(frame), frame->length,
                                     frame->timestamp);
  });
  if (frame->audioFormat != WavoAudioFrameFormatPCM && !BaseLib::Base::IsCurPlatformType_Mac()) return;
  // Between measured frames the level keeps its last value.
  if (IsMeasured()) m_micLevel = Percent(GetPeakVolFraomAudioFrame(frame));
}

void CWavoVideoRoom::onLocalProcessedAudioFrame(WavoAudioFrame* frame) {
  m_pCallback.Call([=](Client& client) {
    client.OnPreSendAudioFrame(kBitsPerSample, frame->channel, frame->sampleRate, BytesOf(frame), frame->length,
                               frame->timestamp);
  });
  m_lastAudioTimestamp = frame->timestamp;
  if (frame->audioFormat != WavoAudioFrameFormatPCM) return;
  if (IsMeasured()) m_processedLevel = Percent(GetPeakVolFraomAudioFrame(frame));
}

void CWavoVideoRoom::onPlayAudioFrame(WavoAudioFrame* frame, const char* userId) {
  if (!m_pCallback) return;
  static std::atomic<uint64_t> s_lastTimestamp = 0;
  // The exchange stores and compares in one step, so of two threads bringing the same timestamp
  // only one goes on. Timestamps 100, 100, 120 lead to two reports.
  if (s_lastTimestamp.exchange(frame->timestamp) == frame->timestamp) {
    static EveryNth s_logFlag(1, 500);
    if (s_logFlag.Due()) ZUZ_LOG("render", "onPlayAudioFrame {}", frame->timestamp);
    return;
  }
  // Frames that are not measured go out with volume 0, so a 0 does not have to mean silence.
  const int volume = IsMeasured() ? Percent(FullPeak(frame)) : 0;
  m_pCallback.Call([=](Client& client) { client.OnPreRecvAudioFrame(frame->timestamp, TextOrEmpty(userId), volume); });
}
