/*
 * Shares a screen or a media file as custom video, with m_subStreemDataSrc as the one source of
 * frames for both. Starting a share installs callbacks on that source, starts it, opens the SDK's
 * stream and requests an encoding. Frames pass through PrepareShareFrame before they are sent.
 * Start, frames, preview and stop each ask ShareStreamType for the stream, so its answer has to
 * stay the same throughout a share. The remaining functions control the file player and list the
 * windows on the desktop.
 */
#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/settings/settings.h"

using namespace mistra;

namespace {

constexpr int kScreenFps = 12;
constexpr int kSmoothScreenFps = 22;
constexpr int kScreenLevel = 8;
constexpr IZuzVideoRoom::ZuzEncodeVideoParam kMediaRequest{
    .level = 7, .fps = 20, .biz = IZuzVideoRoom::VideoBiz_MediaFile};
constexpr QSize kDefaultThumbnailSize(220, 150);
constexpr SIZE kIconSize{50, 50};
constexpr int kMsPerSecond = 1000;

QPixmap ToPixmap(const WavoImageBuffer& image) {
  const auto* pixels = reinterpret_cast<const uchar*>(image.buffer);
  // The QImage only wraps the SDK's buffer; copy() gives the pixmap pixels of its own, which
  // outlive the source list. Rows are taken as packed, four bytes to a pixel.
  return QPixmap::fromImage(QImage(pixels, image.width, image.height, QImage::Format_ARGB32).copy());
}

}  // namespace

WavoVideoStreamType CWavoVideoRoom::ShareStreamType() const {
  return StreamTypeForScreenAndMediaShare ? WavoVideoStreamTypeBig : WavoVideoStreamTypeSub;
}

int CWavoVideoRoom::Share_StartShareScreen_1(IZuzVideoCaptureCallback* pPullFrameCallback) {
  ZUZ_REQUIRE(pPullFrameCallback, -1);
  CZuzSubStreamDataSrc& source = m_subStreemDataSrc;
  // Held until the function returns, so that whoever takes this mutex sees the new callbacks
  // together and not half of them.
  const std::lock_guard lock(source.m_callbackMutex);
  source.m_fnOnStateChanged = [this](bool started) {
    ReportShareState(WM_ON_SCREEN_SHARE_SEND_OPERATION, started,
                     started ? Zuz::EVENT_ID_HAS_SCREEN_VIDEO : Zuz::EVENT_ID_NO_SCREEN_VIDEO);
  };
  source.m_fnOnVideoFrame = [this](WavoVideoFrame& frame) {
    PrepareShareFrame(AVStream_Screen, frame);
    getWavoCloud()->sendCustomVideoData(ShareStreamType(), &frame);
  };
  source.m_fnOnAudioFrame = [this](WavoAudioFrame& frame) { getWavoCloud()->sendCustomAudioData(&frame); };
  // No frame of this share has been seen yet, hence the empty size; PrepareShareFrame passes the
  // real one with each frame.
  FollowShareSize({});

  const bool smooth = BaseLib::Base::IntConfigOr("int_UseHightFpsScreenCapturBtn", 0, false) != 0;
  const int fps = smooth ? kSmoothScreenFps : kScreenFps;
  // A screen share is already running, so its stream is open: the source is started again with the
  // new callback and rate, and the steps below are skipped.
  if (source.GetCurState() == Sate_ScreenCapture) {
    ZUZ_INFO("WAVO Share_StartShareScreen_1 no need setSubStreamDataSource");
    source.StartScreenCaputre(pPullFrameCallback, fps);
    return 0;
  }
  source.StartScreenCaputre(pPullFrameCallback, fps);
  BeginShareStream();
  // The first argument asks for the sub stream. It is the negated flag, so the request goes to the
  // stream that ShareStreamType names.
  SetVideoStreamEncodeParam(!StreamTypeForScreenAndMediaShare, {kScreenLevel, fps, VideoBiz_Screen}, nullptr);
  return 0;
}

int CWavoVideoRoom::Share_StopShareScreen_1() {
  getWavoCloud()->enableCustomVideoCapture(ShareStreamType(), false);
  m_subStreemDataSrc.StopScreenCapture();
  return 0;
}

int CWavoVideoRoom::Share_StartShareMediaFile_2(const char* lpsFileName, IZuzVideoCaptureCallback* pPullFrameCallback,
                                                IVideoRenderCallback* preview) {
  // Together the two checks demand exactly one source: a file name or a pull callback. Neither and
  // both are refused with -1.
  ZUZ_REQUIRE(lpsFileName || pPullFrameCallback, -1);
  ZUZ_REQUIRE(!lpsFileName || !pPullFrameCallback, -1);
  CZuzSubStreamDataSrc& source = m_subStreemDataSrc;
  const std::lock_guard lock(source.m_callbackMutex);
  source.m_fnOnStateChanged = [this](bool started) {
    ReportShareState(WM_ON_MEDIA_FILE_OPEN_OPERATION, started,
                     started ? Zuz::EVENT_ID_HAS_MEDIA_VIDEO : Zuz::EVENT_ID_NO_MEDIA_VIDEO);
  };
  source.m_fnOnError = [this](bool failed, int code) {
    Post(0, [=, this] {
      // A failure is reported as the result of opening the file, anything else as a lag warning;
      // both carry the code.
      ReportOperation(failed ? WM_ON_MEDIA_FILE_OPEN_OPERATION : WM_ON_MEDIA_FILE_LAG_WARNING, code, 1);
    });
  };
  source.m_fnOnVideoFrame = [=, this](WavoVideoFrame& frame) {
    PrepareShareFrame(AVStream_MediaFile, frame);
    // Only pulled frames are sent from here. Frames of a file are still stamped, processed and
    // measured, but go no further in this callback.
    if (pPullFrameCallback) getWavoCloud()->sendCustomVideoData(ShareStreamType(), &frame);
  };
  source.m_fnOnAudioFrame = [this](WavoAudioFrame& frame) {
    if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_IOS) getWavoCloud()->mixExternalAudioFrame(&frame);
  };
  FollowShareSize({});

  BindScreenLocalPreviewRender(preview);
  // For a pulled source lpsFileName is null, which becomes a null QString, so the last argument is
  // false.
  source.StartMediaFileCapture(lpsFileName, pPullFrameCallback, ContainSupportProcolPresuffix(lpsFileName));
  BeginShareStream();
  EnableAudioMixing(true, true);
  SetVideoStreamEncodeParam(!StreamTypeForScreenAndMediaShare, kMediaRequest, nullptr);
  CheckNeedStartOrStopAudio();
  return 0;
}

int CWavoVideoRoom::Share_StopMediaFile_2() {
  getWavoCloud()->enableCustomVideoCapture(ShareStreamType(), false);
  EnableAudioMixing(false, false);
  m_subStreemDataSrc.StopMediaFileCapture();
  CheckNeedStartOrStopAudio();
  // Blanks the preview before unbinding it. The key is the own user id with the share stream, the
  // same pair that BindScreenLocalPreviewRender used.
  m_localRenderers.RemoveRender(m_ownUserId.Get(), ShareStreamType());
  return 0;
}

void CWavoVideoRoom::StopSharing() {
  if (m_subStreemDataSrc.GetCurState() == Sate_ScreenCapture) Share_StopShareScreen_1();
  if (m_subStreemDataSrc.GetCurState() == State_MediaFile) Share_StopMediaFile_2();
}

void CWavoVideoRoom::BeginShareStream() {
  getWavoCloud()->muteLocalVideo(ShareStreamType(), false);
  getWavoCloud()->enableCustomVideoCapture(ShareStreamType(), true);
}

void CWavoVideoRoom::ReportShareState(PellixCallbackType operation, bool started, Zuz::ZuzUserAVStateEvt event) {
  ReportOperation(operation, 0, started);
  NotifyOwnUpdate(event);
}

void CWavoVideoRoom::PrepareShareFrame(AVStreamType kind, WavoVideoFrame& frame) {
  // A media frame gets a new timestamp even if it has one; a screen frame keeps its own unless
  // that is 0.
  EnsureVideoFrameHaveTimeStamp(frame, kind == AVStream_MediaFile);
  doPreProcressVideoFrame(kind, &frame, &frame, false);
  // Processing writes back into the same frame, so the size is read afterwards and is the one that
  // will be encoded.
  FollowShareSize(QSize(frame.width, frame.height));
}

void CWavoVideoRoom::EnsureVideoFrameHaveTimeStamp(WavoVideoFrame& frame, bool force) {
  if (frame.timestamp == 0 || force) frame.timestamp = getWavoCloud()->generateCustomPTS();
}

bool CWavoVideoRoom::MediaFile_PausePlay() {
  if (!ZUZ_CHECK(m_subStreemDataSrc.GetMediaFilePlayer())) return false;
  m_subStreemDataSrc.GetMediaFilePlayer()->pause();
  return true;
}

bool CWavoVideoRoom::MediaFile_ResumePlay() {
  if (!ZUZ_CHECK(m_subStreemDataSrc.GetMediaFilePlayer())) return false;
  m_subStreemDataSrc.GetMediaFilePlayer()->resume();
  return true;
}

bool CWavoVideoRoom::MediaFile_GetPos(long long& position, long long& duration) {
  if (!m_subStreemDataSrc.GetMediaFilePlayer()) return false;
  // Whole seconds, rounded down: 2999 ms is reported as 2. Without a player neither output is
  // written.
  position = m_subStreemDataSrc.m_mediaProgressMs / kMsPerSecond;
  duration = m_subStreemDataSrc.m_mediaDurationMs / kMsPerSecond;
  return true;
}

bool CWavoVideoRoom::MediaFile_SetPos(long long position) {
  IVykVodPlayer* player = m_subStreemDataSrc.GetMediaFilePlayer();
  // The caller counts in seconds and the player in milliseconds, so 90 seeks to 90000.
  if (player) player->seek(position * kMsPerSecond);
  return player;
}

void CWavoVideoRoom::BindScreenLocalPreviewRender(IVideoRenderCallback* render) {
  m_localRenderers.BindRender(m_ownUserId.Get(), ShareStreamType(), render);
}

IZuzVideoRoom::WindowThumbs CWavoVideoRoom::GetAllWindowsThumb(QSize thumbnailSize) {
  // A size is empty if either side is 0 or less, so 300 by 0 also becomes 220 by 150.
  if (thumbnailSize.isEmpty()) thumbnailSize = kDefaultThumbnailSize;
  const Released<IWavoScreenCaptureSourceList> sources(
      getWavoCloud()->getScreenCaptureSources({thumbnailSize.width(), thumbnailSize.height()}, kIconSize));
  WindowThumbs windows;
  for (uint32_t i = 0; i < sources->getCount(); ++i) {
    const WavoScreenCaptureSourceInfo source = sources->getSourceInfo(i);
    // The SDK lists whole screens as well; only windows are wanted.
    if (source.type != WavoScreenCaptureSourceTypeWindow) continue;
    windows.emplace_back(source.sourceName, source.sourceId, ToPixmap(source.thumbnail), ToPixmap(source.icon));
  }
  return windows;
}

bool CWavoVideoRoom::ContainSupportProcolPresuffix(const QString& text) {
  return text.startsWith("http", Qt::CaseInsensitive) || text.startsWith("rtmp", Qt::CaseInsensitive);
}
