#pragma once

#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

#include "lite/application/Brisa/interfaces/camera_types.h"
#include "lite/application/WavoWarper/api/video_render_callback.h"

class CCoreControllerBase;
class QLabel;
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

  // Main thread. A null widget unbinds. `localPreview` only tells bindings apart.
  void SetFrame(QWidget* widget, bool localPreview, CCoreControllerBase* controller, unsigned cornerRadius,
                quint64 uid);
  // The bound widget, null when none.
  QWidget* GetFrame(QWidget** widget = nullptr) const;

  // Any thread. The callback sees every frame first, also without a widget.
  void SetDataCallback(IVideoRenderCallback* callback) { m_dataCallback = callback; }
  void SetRenderMode(Zuz::RenderMode mode);
  void SetRenderBorderRadius(unsigned radius) { m_cornerRadius = radius; }
  // The widget's owner decides its size.
  void ChangeWidowSizeToFitVideoSize(bool /*follow*/) {}
  // Less blue light on any picture; a shared screen's brightness inverted.
  void SetBlueMode(bool on) { m_blueMode = on; }
  void SetNightMode(bool on) { m_nightMode = on; }
  void SetPreviewMirrorMode(bool on);
  // Shows the person only, without the background: needs the camera's mask, which is not made here, so it is kept
  // as a request only.
  void SetVQNTransparentBackground(bool on) { m_transparentBackground = on; }
  // For all renderers, and for good.
  static void ShowVideoRenderDebugInfo();

  void DoRender(RenderData* frame) override;
  uint64_t GetUserID() override { return m_uid; }

  // How many frames have been painted since the binding. Main thread.
  int PaintedFrames() const { return m_paintedFrames; }

 private:
  class Pipeline;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void Paint(QWidget& widget);
  void OnFirstFrame(const RenderData& frame);
  void ShowLoadingAnimate();
  void DeleteLoadingLabel();

  // Shared with the tasks on the render thread, which may outlive this object.
  const std::shared_ptr<Pipeline> m_pipeline;

  // Main thread.
  QPointer<QWidget> m_widget;
  QPointer<CCoreControllerBase> m_controller;
  QPointer<QLabel> m_loadingLabel;
  bool m_localPreview = false;
  int m_paintedFrames = 0;

  // Any thread.
  std::atomic<IVideoRenderCallback*> m_dataCallback = nullptr;
  std::atomic<quint64> m_uid = 0;
  std::atomic<unsigned> m_cornerRadius = 0;
  std::atomic<bool> m_bound = false;
  std::atomic<bool> m_hidden = false;
  std::atomic<bool> m_acceptWhileHidden = false;
  std::atomic<bool> m_firstFramePending = false;
  std::atomic<bool> m_blueMode = false;
  std::atomic<bool> m_nightMode = false;
  std::atomic<bool> m_transparentBackground = false;
};
