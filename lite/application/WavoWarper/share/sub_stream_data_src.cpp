/*
 * Hands on the pictures of a share, either pulled from a capture source by a thread of its own or
 * delivered by a media player's callbacks. The state ties the threads together: the pull thread
 * loops until it reads stopped, and a stop sets that value, wakes the thread and waits for it to
 * end. A pulled picture is fitted to the encoder, converted into one reused I420 buffer and passed
 * to the frame function under the callback mutex. Waiting can run the event loop, so a share may
 * start in the middle of a stop, and the stops loop for that reason.
 */
#include "lite/application/WavoWarper/share/sub_stream_data_src.h"

#include <libyuv/scale_argb.h>

#include <QCoreApplication>
#include <QFile>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/color/color_convert.h"
#include "lite/framework/edubase/video/content_box.h"

using namespace mistra;
using namespace std::chrono_literals;
using Picture = IZuzVideoRoom::CRGBVideoFrameBuffer;

namespace {

constexpr int kLowestFps = 2;
constexpr int kPulledMediaFps = 23;
constexpr int kBytesPerPixel = 4;
constexpr int kPlayerLingerMs = 5000;
constexpr uint64_t kNearlyOverMs = 2000;
constexpr auto kShortestPause = 5ms;

}  // namespace

CZuzSubStreamDataSrc::~CZuzSubStreamDataSrc() {
  // Repeats if an event handled during the wait started a share again. A thread still joinable
  // when its member is destroyed would end the program.
  do SetStopped();
  while (!JoinPullThread());
  CreateOrDestoryVodPlayer(false);
}

void CZuzSubStreamDataSrc::StartScreenCaputre(CaptureSource* source, int fps) {
  ZUZ_CHECK(m_state == Sate_Stoped || m_state == Sate_ScreenCapture);
  m_pCapImpl = source;
  m_fps = fps;
  // The source and rate are stored before this, and the thread starts after it, since its loop
  // ends at once if it reads stopped.
  const SubStreamState previous = m_state.exchange(Sate_ScreenCapture);
  // A running share keeps its thread, which picks up the new source and rate on its next round.
  if (!m_pullThread.joinable()) {
    // Set before the thread exists. Set afterwards, it could overwrite the thread's final false
    // and leave a stop waiting forever.
    m_bPulling = true;
    m_pullThread = std::thread(&CZuzSubStreamDataSrc::PullUntilStopped, this);
  }
  if (previous == Sate_Stoped) ReportState(true);
}

void CZuzSubStreamDataSrc::StopScreenCapture() {
  ZUZ_CHECK(m_state == Sate_ScreenCapture);
  // A share started during the wait has reported its start, so another round reports its stop too.
  do {
    SetStopped();
    ReportState(false);
  } while (!JoinPullThread());
  m_lastSentSize.Set({0, 0});
  m_lastCapturedSize.Set({0, 0});
}

bool CZuzSubStreamDataSrc::StartMediaFileCapture(const char* path, CaptureSource* source, bool skipFileCheck) {
  m_bUseCapImpl = source;
  if (!path && source) {
    StartScreenCaputre(source, kPulledMediaFps);
    // The start report may have made the client stop the share already, and then it must stay
    // stopped. Otherwise the new label lets StopMediaFileCapture accept it; the pull loop only
    // tells stopped from not stopped.
    if (m_state != Sate_Stoped) m_state = State_MediaFile;
    return true;
  }

  ZUZ_CHECK(m_state == Sate_Stoped);
  m_MediaFile = QString::fromUtf8(path);
  m_state = State_MediaFile;
  m_mediaDurationMs = m_mediaProgressMs = 0;
  m_bSkipFileCheck = skipFileCheck;
  // An earlier player outlives its share, and creating one requires that none is held.
  CreateOrDestoryVodPlayer(false);
  CreateOrDestoryVodPlayer(true);
  if (!m_pVodPlayer) return false;
  m_pVodPlayer->start();
  m_pVodPlayer->setVolume(100);
  return true;
}

void CZuzSubStreamDataSrc::StopMediaFileCapture() {
  ZUZ_CHECK(m_state == State_MediaFile);
  m_bSkipFileCheck = false;
  do SetStopped();
  while (!JoinPullThread());
  // Cleared before the report, so that a share started from within the report keeps its own value.
  if (std::exchange(m_bUseCapImpl, false)) {
    ReportState(false);
  } else if (m_pVodPlayer) {
    m_pVodPlayer->stop();
  }
}

void CZuzSubStreamDataSrc::ReportState(bool started) {
  // A copy, because the client may start another share from within the call.
  if (const auto report = m_fnOnStateChanged) report(started);
}

void CZuzSubStreamDataSrc::SetStopped() {
  // Without the mutex the notice could fall between the pull thread's check and its wait, and the
  // thread would sleep out its period, up to 500 ms at the lowest rate.
  const std::lock_guard lock(m_pauseMutex);
  m_state = Sate_Stoped;
  m_stopped.notify_all();
}

bool CZuzSubStreamDataSrc::JoinPullThread() {
  // Polls rather than joining straight away, because a blocked main thread could not serve a
  // source that needs it.
  while (m_bPulling && m_state == Sate_Stoped) {
    if (m_bInCapture) QCoreApplication::processEvents();
    std::this_thread::sleep_for(1ms);
  }
  // Tested before the join, which would not return while a newly started share keeps the loop
  // going.
  if (m_state != Sate_Stoped) return false;
  if (m_pullThread.joinable()) m_pullThread.join();
  return true;
}

void CZuzSubStreamDataSrc::PullUntilStopped() {
  // I420 takes one and a half bytes per pixel, so the largest picture needs 2560 * 1440 * 3 / 2 =
  // 5529600 bytes. FitToEncoder keeps every picture within that.
  std::vector<char> pixels(g_MaxSubStreemPicSize.width() * g_MaxSubStreemPicSize.height() * 3 / 2);
  // Kept across rounds: when a later pull fails, the frame still holds the previous picture, which
  // is sent again.
  WavoVideoFrame frame{.bufferType = WavoVideoBufferType_Buffer, .data = pixels.data()};
  while (m_state != Sate_Stoped) {
    // Read anew each round, in whole milliseconds: 23 frames a second give 43 ms, and a rate of
    // zero or less gives 500 ms.
    const auto period = 1000ms / std::max(m_fps.load(), kLowestFps);
    const auto due = std::chrono::steady_clock::now() + period;
    frame.timestamp = 0;
    onScreenRequestVideoFrame(frame);
    // With a 43 ms period, a pull that took 40 ms is followed by the next one at once. Time lost
    // is not made up, since each round counts from its own start.
    if (due - std::chrono::steady_clock::now() <= kShortestPause) continue;
    std::unique_lock lock(m_pauseMutex);
    m_stopped.wait_until(lock, due, [this] { return m_state == Sate_Stoped; });
  }
  // The last act of the thread, so the join that waits for it is short.
  m_bPulling = false;
}

void CZuzSubStreamDataSrc::onScreenRequestVideoFrame(WavoVideoFrame& frame) {
  doScreenRequestVideoFrame(frame);
  if (frame.videoFormat == WavoVideoPixelFormat_Unknown) {
    // Reports the 20th miss, the 120th and so on, counted over all objects because the counter is
    // static.
    static EveryNth stillNoPicture(20, 100);
    if (stillNoPicture.Due()) ZUZ_FAULT();
    m_lastSentSize.Set({0, 0});
    return;
  }
  m_lastSentSize.Set(QSize(frame.width, frame.height));

  // The main thread may hold the mutex while it stops the share and waits for this thread.
  std::unique_lock lock(m_callbackMutex, std::defer_lock);
  while (m_state != Sate_Stoped && !lock.try_lock()) std::this_thread::sleep_for(1ms);
  // The lock is not held if the share stopped while waiting for it, and the frame is then dropped.
  if (lock && m_fnOnVideoFrame) m_fnOnVideoFrame(frame);
}

void CZuzSubStreamDataSrc::doScreenRequestVideoFrame(WavoVideoFrame& frame) {
  // Read once, so that a change of source during the capture cannot affect this call.
  CaptureSource* source = m_pCapImpl;
  if (!source) {
    static EveryNth noSource(1, 50);
    if (noSource.Due()) ZUZ_FAULT();
    return;
  }
  Picture captured;
  // Tells a waiting JoinPullThread to handle events for as long as the source is busy.
  m_bInCapture = true;
  source->RequestVideoFrame(captured);
  m_bInCapture = false;
  m_lastCapturedSize.Set(QSize(captured.width, captured.height));

  const Picture picture = FitToEncoder(captured);
  if (!picture.data) {
    static EveryNth unusable(20, 100);
    if (unusable.Due()) ZUZ_FAULT();
    return;
  }
  RGB32_I420(picture.data, reinterpret_cast<uint8_t*>(frame.data), picture.width, picture.height);
  frame.width = picture.width;
  frame.height = picture.height;
  frame.length = frame.width * frame.height * 3 / 2;
  frame.videoFormat = WavoVideoPixelFormat_I420;
}

Picture CZuzSubStreamDataSrc::FitToEncoder(const Picture& picture) {
  const QSize given(picture.width, picture.height);
  if (!picture.data || given.isEmpty()) return {};
  // Compared in 64 bits, so that huge sizes cannot wrap around and pass. A buffer shorter than its
  // claimed size would be read past its end.
  if (picture.length / kBytesPerPixel < uint64_t{picture.width} * picture.height) return {};

  const bool tooLarge = given.boundedTo(g_MaxSubStreemPicSize) != given;
  const QSize fitted = tooLarge ? given.scaled(g_MaxSubStreemPicSize, Qt::KeepAspectRatio) : given;
  // Widths go down to a multiple of 16 and heights to an even number: 806x600 becomes 800x600, and
  // 3000x1000 is first fitted to 2560x853 and then becomes 2560x852.
  const QSize size(fitted.width() / 16 * 16, fitted.height() / 2 * 2);
  // A picture narrower than 16 pixels or only one row high rounds down to nothing.
  if (size.isEmpty()) return {};

  const int stride = size.width() * kBytesPerPixel;
  Picture result{picture.data, unsigned(size.width()), size.height(), unsigned(stride * size.height())};
  // An odd last row needs no copy: the rows before it lie in place with the same stride, and the
  // smaller height leaves it out.
  if (!tooLarge && size.width() == given.width()) return result;

  // The source's own memory stays untouched, for it may hand over the same picture again.
  if (m_scaleBuffer.size() < result.length) m_scaleBuffer.resize(result.length);
  result.data = m_scaleBuffer.data();
  if (tooLarge) {
    libyuv::ARGBScale(picture.data, given.width() * kBytesPerPixel, given.width(), given.height(), result.data, stride,
                      size.width(), size.height(), libyuv::kFilterLinear);
  } else {
    // Drops the surplus columns at the right edge and closes the gaps between rows.
    BaseLib::PackArea(picture.data, given.width(), QRect({0, 0}, size), result.data);
  }
  return result;
}

void CZuzSubStreamDataSrc::CreateOrDestoryVodPlayer(bool create) {
  if (create) {
    ZUZ_CHECK(m_pVodPlayer == nullptr);
    ZUZ_CHECK(m_MediaFile.isEmpty() == false);
    const QFile file(m_MediaFile);
    if (!m_bSkipFileCheck) ZUZ_REQUIRE(file.exists());
    m_pVodPlayer = createVykVodPlayer(m_MediaFile.toStdString(), false);
    m_pVodPlayer->dataCallback = this;
    m_pVodPlayer->eventCallback = this;
    m_pVodPlayer->setRate(1);
  } else if (IVykVodPlayer* player = std::exchange(m_pVodPlayer, nullptr)) {
    m_mediaDurationMs = m_mediaProgressMs = 0;
    // The player lives on for five seconds, and with its callbacks cleared it cannot reach this
    // object, which may be gone by then.
    player->dataCallback = nullptr;
    player->eventCallback = nullptr;
    BaseLib::Base::PostDelayInSubThread(nullptr, kPlayerLingerMs, [player]() mutable { destroyVykVodPlayer(&player); });
  }
}

void CZuzSubStreamDataSrc::onVodPlayerStarted(uint64_t duration) {
  m_mediaDurationMs = duration;
  ZUZ_CHECK(m_state != Sate_Stoped);
  ReportState(true);
  ZUZ_CHECK_POINTER(m_pVodPlayer);
}

void CZuzSubStreamDataSrc::onVodPlayerError(int code) {
  SetStopped();
  if (m_fnOnError) m_fnOnError(true, code);
  ZUZ_FAULT();
}

void CZuzSubStreamDataSrc::onVodPlayerStoped(int) {
  // A stop in the last two seconds counts as played to the end: with a duration of 60000, a
  // position of 58500 is raised to 60000, while 58000 stays.
  if (m_state == State_MediaFile && m_mediaProgressMs + kNearlyOverMs > m_mediaDurationMs) {
    m_mediaProgressMs = m_mediaDurationMs.load();
  }
  // Read before the state changes. It is false when StopMediaFileCapture came first, which has
  // already stopped the player.
  const bool wasRunning = m_state != Sate_Stoped;
  SetStopped();
  if (ZUZ_CHECK_POINTER(m_pVodPlayer) && wasRunning) m_pVodPlayer->stop();
  ReportState(false);
}

int CZuzSubStreamDataSrc::onVodVideoFrame(WavoVideoFrame& frame) {
  const std::lock_guard lock(m_callbackMutex);
  if (m_fnOnVideoFrame) m_fnOnVideoFrame(frame);
  return frame.length;
}

int CZuzSubStreamDataSrc::onVodAudioFrame(WavoAudioFrame& frame) {
  const std::lock_guard lock(m_callbackMutex);
  if (m_fnOnAudioFrame) m_fnOnAudioFrame(frame);
  return frame.length;
}
