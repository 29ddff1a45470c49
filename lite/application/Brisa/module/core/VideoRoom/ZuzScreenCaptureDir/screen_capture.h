#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "lite/application/WavoWarper/api/zuz_video_room.h"
#include "lite/framework/edubase/platform/hwnd.h"
#include "lite/framework/edubase/video/black_border.h"

namespace platform::desktop {
class ScreenGrabber;
}

// The pictures of a screen or window share: an area of the screen without the client's own windows, or one window even
// where it is covered, in 32-bit pixels (bytes B, G, R, A), cropped by the window's clip rectangle, freed of black
// borders and given the pointer, and handed to the room whenever it asks for the next frame. One object serves the
// whole process; the operator starts and stops it for each share.
//
// Start, stop and the watchdog run on the main thread, RequestVideoFrame on the room's capture thread. The share's
// fields, the error callback and the frame are guarded by one mutex; a frame handed out stays valid until the next
// request.
class CZuzScreenCapture final : public QObject, public IZuzVideoRoom::IZuzVideoCaptureCallback {
 public:
  enum CaptureState : int { Sate_Stoped = 0, Sate_ScreenCapture = 1, Sate_Stopping = 2 };
  // What the grabber does for the running share, as the debug panel shows it.
  enum CaptureMode : int { CaptureMode_None = 0, CaptureMode_Area = 2, CaptureMode_WindowOnly = 4 };

  // Told about capture trouble on the room's thread: the shared window is gone, or too many frames failed.
  using ErrorCallback = std::function<void(QString)>;

  CZuzScreenCapture();
  ~CZuzScreenCapture() override;

  void StartScreenCaputre(CZuzHwnd window, QRect area, IZuzVideoRoom::ScreenShareFlag flag,
                          const IZuzVideoRoom::ScreenCaptureExtParam* param);
  // The capture pauses 100 ms later, unless a start comes first.
  void StopScreenCapture();
  // The callback of `owner` replaces any other. Once a clear returns, the owner's callback runs no more.
  void SetCaptureErrorCallback(const void* owner, ErrorCallback callback);
  void ClearCaptureErrorCallback(const void* owner);

  void RequestVideoFrame(IZuzVideoRoom::CRGBVideoFrameBuffer& frame) override;

  int GetCurState() const { return m_state; }
  int GetCurrentScreenCapMode() const;
  // The client's windows that an area share leaves out.
  std::set<quint64> GetExcludeWindows() const;

  // Capture rectangles are cut to widths of multiples of 16 and even heights, for the encoder.
  static QRect AlignCaptureRect(const QRect& rect);
  // Keeps the part of a packed frame that `rect` names in ten-thousandths of its size, moved to the start of the
  // pixels, with a width and height cut to multiples of 16. Returns where the part lay; (0, 0) and no change for a
  // part that is empty or does not lie within the frame.
  static QPoint ClipVideoFrameByRect(uint8_t* pixels, QSize& size, const QRect& rect);
  // Lays the pointer's picture over a frame of at least 100 × 100 with its tip at `at`, in frame pixels. Only opaque
  // pixels are copied; what lies beyond the frame is left out.
  static void DrawCursor(uint8_t* pixels, QSize size, QPoint at);
  // The size of a frame that others fill, for a window of that size: within 2560 × 1440, in whole macroblocks.
  static QSize ExternalFrameSize(QSize window);

  static constexpr int kBadFramesBeforeError = 50;
  static constexpr int kStopDelayMs = 100;
  static constexpr int kWatchdogDelayMs = 6000;

 private:
  // Takes one picture into m_frame and draws the pointer. Under m_mutex.
  bool CaptureOneFrame();
  // Into m_frame: the share's window or area, or what its own capture function paints. `origin` becomes the screen
  // point of the frame's top-left pixel.
  bool GrabFrame(const QRect& rect, QPoint& origin);
  bool GrabArea(const QRect& rect);
  void StorePicture(const uint32_t* pixels, QSize size, int stride);
  bool SizeExternalFrame(QPoint& origin);
  void RemoveBlackBorder(QPoint& origin);
  bool IsWindowGone();
  void HandOutFallback(IZuzVideoRoom::CRGBVideoFrameBuffer& frame);
  void CheckCaptureRuns(unsigned start);

  mutable std::mutex m_mutex;
  std::unique_ptr<platform::desktop::ScreenGrabber> m_grabber;
  CZuzHwnd m_hWndTarget;
  QRect m_shareRect;
  IZuzVideoRoom::ScreenShareFlag m_screenShareFlag = IZuzVideoRoom::WindowShareFlag_INVALID;
  IZuzVideoRoom::ScreenCaptureExtParam m_extParam;
  std::atomic<int> m_state = Sate_Stoped;
  QSize m_lastFrameSize{-1, -1};
  // Held while the callback runs, so that a clear waits for it.
  std::mutex m_callbackMutex;
  const void* m_callbackOwner = nullptr;
  ErrorCallback m_funcCaptureError;
  std::vector<uint8_t> m_frame;
  QSize m_frameSize;
  std::vector<uint8_t> m_fallbackFrame;
  BaseLib::BlackBorderCutter m_borderCutter;
  QPixmap m_pixmap;  // What a share's own capture function paints.
  int m_requestCount = 0;
  int64_t m_startTimeMs = 0;
  int m_badFrameCount = 0;
  // Each start and stop has its own number, so that a later start keeps capturing and only its own watchdog runs.
  unsigned m_stopNumber = 0;
};

// The process's one capture, made by the first operator and never freed: the room's capture thread may still ask it
// for a frame after any operator is gone.
extern CZuzScreenCapture* g_winScreenCapture;
