#pragma once

#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

#include "lite/application/Brisa/interfaces/camera_types.h"
#include "lite/application/WavoWarper/api/video_render_callback.h"

class CCoreControllerBase;
class QLabel;
class QImage;
class QPainter;
class QTimer;
class QWidget;

// What a video widget wants to be told. It keeps a QPointer to one of these in a property named below.
class VideoFrameCallback : public QObject {
  Q_OBJECT

 public:
  VideoFrameCallback(QObject* parent, std::function<void()> callback)
      : QObject(parent), function(std::move(callback)) {}

  const std::function<void()> function;
};

// The dynamic properties of a video widget.
namespace Zuz::RenderProperty {
// Written by the renderer: the user who is shown, and where the picture lies.
inline constexpr char kUid[] = "__render_uid_";
inline constexpr char kRealRenderRect[] = "GFFrameRender_RealRenderRect";
// Callbacks. A widget with the second shows a loading animation of its own, and is told when to end it.
inline constexpr char kFirstFrameCallback[] = "OnRenderFirstFrameCallback";
inline constexpr char kLoadingEndedCallback[] = "ShowloadingSingnal";
// Flags.
inline constexpr char kAcceptFramesWhileHidden[] = "ShowloadingSingnalValue";
inline constexpr char kDrawNothing[] = "ClosequicklyLivingLoading";
}  // namespace Zuz::RenderProperty

// Paints a stream of frames into a widget. The producer's thread copies a frame, the render thread converts and scales
// it, and the main thread blits it. One frame is under way at a time; others are dropped.
class CGFFrameRender : public IVideoRenderCallback {
 public:
  CGFFrameRender();
  ~CGFFrameRender() override;

  // Main thread. A null widget unbinds.
  void SetFrame(QWidget* widget, bool localPreview, CCoreControllerBase* controller, unsigned cornerRadius,
                quint64 uid);
  QWidget* GetFrame(QWidget** widget = nullptr) const;
  // Shows the person only, without the background.
  void SetVQNTransparentBackground(bool on);

  // Any thread. The callback sees every frame first, also without a widget.
  void SetDataCallback(IVideoRenderCallback* callback);
  void SetRenderMode(Zuz::RenderMode mode);
  void SetRenderBorderRadius(unsigned radius);
  // The widget's owner decides its size.
  void ChangeWidowSizeToFitVideoSize(bool /*follow*/) {}
  // Less blue light; a shared screen's brightness inverted; sharpening, which is only reported.
  void SetBlueMode(bool on);
  void SetNightMode(bool on);
  void SetSharpenMode(bool on);
  // The greatest height of a frame that is enlarged with the sharper stretch; 0 for none.
  void SetSuperResolutionMode(int maxHeight);
  void SetPreviewMirrorMode(bool on);
  // For all renderers, and for good.
  static void ShowVideoRenderDebugInfo();

  void DoRender(RenderData* frame) override;
  uint64_t GetUserID() override;

 private:
  class Pipeline;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void Unbind(bool forGood);
  void MirrorWidgetState();
  void Paint();
  void PaintDebugInfo(QPainter& painter, const QImage& image);
  void OnFirstFrame(const RenderData& frame);
  bool AcceptsFrame(const RenderData& frame);
  void ShowLoadingAnimate();
  void DeleteLoadingLabel();
  void CallWidgetBack(const char* property);
  void PostToSelf(int delayMs, std::function<void()> step);

  // Shared with the tasks on the render thread, which may outlive this object.
  const std::shared_ptr<Pipeline> m_pipeline;

  // Main thread.
  QPointer<QWidget> m_widget;
  QPointer<CCoreControllerBase> m_controller;
  QPointer<QLabel> m_loadingLabel;
  QTimer* const m_frameRateTimer;
  bool m_localPreview = false;
  quint64 m_bindTick = 0;
  int m_framesPerSecond = 0;

  // Any thread.
  std::atomic<IVideoRenderCallback*> m_dataCallback = nullptr;
  std::atomic<quint64> m_uid = 0;
  std::atomic<unsigned> m_cornerRadius = 0;
  std::atomic<bool> m_bound = false;
  std::atomic<bool> m_hidden = false;
  std::atomic<bool> m_loading = false;
  std::atomic<bool> m_firstFramePending = false;
  std::atomic<bool> m_lastFrameDrawn = true;
  std::atomic<bool> m_blueMode = false;
  std::atomic<bool> m_nightMode = false;
  std::atomic<bool> m_sharpenMode = false;
  std::atomic<int> m_framesThisSecond = 0;
  std::atomic<int> m_skippedFrames = 0;
};
