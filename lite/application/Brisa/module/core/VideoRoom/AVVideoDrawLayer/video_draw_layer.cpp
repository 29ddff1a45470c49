/*
 * Renders widgets on the main thread and blends the pictures into I420 frames on the thread that
 * delivers them. DrawVideoLayers draws the picture that each layer holds and then posts a capture
 * request, which OnCaptureRequest answers by rendering the widget for a later frame. Both sides
 * share m_vecLayers under m_layersMutex; the pre-treatment callbacks have their own mutex. A
 * property on the widget, set by an event filter when it paints, tells the capture whether a new
 * rendering is due. For a frame delivered in both formats, the NV12 call has to come first, with
 * the same timestamp.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"

#include <libyuv/scale_argb.h>

#include <QCursor>
#include <QEvent>
#include <algorithm>
#include <cstring>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/color/color_convert.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/video/frame_mark.h"

namespace {

constexpr int kLargestSide = 8000;
// An image this close to the frame's size is padded instead of scaled.
constexpr int kNearSize = 16;
constexpr char kPaintInvalidate[] = "_paintInvalidate";
constexpr double kLargestScale = 2.5;

// Marks a widget for a new rendering whenever it paints itself.
class PaintWatcher final : public QObject {
 public:
  using QObject::QObject;
  // Returns false so that the event still reaches the widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) watched->setProperty(kPaintInvalidate, true);
    return false;
  }
};

// The watcher has no meta-object of its own, so the toolkit's search by type would take any child for it.
PaintWatcher* WatcherOf(QWidget* widget) {
  for (QObject* child : widget->children()) {
    if (auto* watcher = dynamic_cast<PaintWatcher*>(child)) return watcher;
  }
  return nullptr;
}

}  // namespace

void CAVVideoDrawLayer::AddVideoLayer(QWidget* ptrLayear, bool disMouse, double scale, int zorder, bool transparent,
                                      CZuzFunction<void(QImage*, QSize, QPoint*)> imageCallback) {
  ZUZ_REQUIRE(ptrLayear);
  const std::lock_guard lock(m_layersMutex);
  // A widget added again starts with a blank layer: its old picture goes too, and nothing is drawn
  // for it until the next capture.
  std::erase_if(m_vecLayers, [ptrLayear](const VideoLayerWarpper& layer) { return layer.ptrWidget == ptrLayear; });
  ZUZ_INFO("AddVideoLayer: ptr:{} disMouse:{}, scale:{} zorder:{}", static_cast<const void*>(ptrLayear), disMouse,
           scale, zorder);
  VideoLayerWarpper layer;
  layer.ptrWidget = ptrLayear;
  layer.disMouse = disMouse;
  layer.scale = scale;
  layer.zorder = zorder;
  layer.transparent = transparent;
  layer.imageCallback = std::move(imageCallback);
  m_vecLayers.push_back(std::move(layer));
  // Layers drawn later cover earlier ones, so the largest zorder goes to the front. Equal values
  // keep the order of adding: with 5 and 1 present, another 5 gives 5, 5, 1, the new one second.
  std::stable_sort(m_vecLayers.begin(), m_vecLayers.end(),
                   [](const VideoLayerWarpper& a, const VideoLayerWarpper& b) { return a.zorder > b.zorder; });
  ptrLayear->setProperty(kPaintInvalidate, true);
  if (!WatcherOf(ptrLayear)) ptrLayear->installEventFilter(new PaintWatcher(ptrLayear));
}

void CAVVideoDrawLayer::RemoveVideoLayer(QWidget* ptrLayear, bool notFoundAsserError) {
  ZUZ_REQUIRE(ptrLayear);
  ZUZ_INFO("RemoveVideoLayer: ptr:{}", static_cast<const void*>(ptrLayear));
  const std::lock_guard lock(m_layersMutex);
  const auto found = std::find_if(m_vecLayers.begin(), m_vecLayers.end(),
                                  [ptrLayear](const VideoLayerWarpper& layer) { return layer.ptrWidget == ptrLayear; });
  if (found == m_vecLayers.end()) {
    if (notFoundAsserError) ZUZ_REPORT(AssertCheck, "!notFoundAsserError");
    return;
  }
  m_vecLayers.erase(found);
  // Later: the widget still reads its filters while it is being taken off the video, and a filter deleted at once
  // leaves it a freed entry.
  if (PaintWatcher* watcher = WatcherOf(ptrLayear)) watcher->deleteLater();
}

bool CAVVideoDrawLayer::HasLayers() const {
  const std::lock_guard lock(m_layersMutex);
  return !m_vecLayers.empty();
}

// The layers are drawn before the callbacks run, so these see the widgets in the picture.
// DrawVideoLayers has released m_layersMutex by then, so the two mutexes are not held together
// here.
void CAVVideoDrawLayer::DrawVideoLayeredView(void* i420, int width, int height, int streamType, uint64_t timestamp) {
  if (!ZUZ_ASSERT(width <= kLargestSide && height <= kLargestSide)) return;
  if (!i420 || width <= 0 || height <= 0) return;
  DrawVideoLayers(width, height, static_cast<uint8_t*>(i420));
  const std::lock_guard lock(m_callbacksMutex);
  for (auto& [key, entry] : m_mapPretreatCallbacks) {
    // A receiver that is gone is skipped until it is removed.
    if (entry.lastTimestamp != timestamp && entry.callback.IsCallable())
      entry.callback(i420, false, width, height, streamType);
  }
}

void CAVVideoDrawLayer::DrawVideoLayeredViewInNV12Buffer(void* /*i420*/, void* nv12, int width, int height,
                                                         int streamType, uint64_t timestamp) {
  if (!nv12 || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return;
  const std::lock_guard lock(m_callbacksMutex);
  for (auto& [key, entry] : m_mapPretreatCallbacks) {
    if (!entry.isNV12) continue;
    // Noted even if the receiver is gone. DrawVideoLayeredView compares this with its own
    // timestamp, so that an entry does not treat the same frame twice.
    entry.lastTimestamp = timestamp;
    if (entry.callback.IsCallable()) entry.callback(nv12, true, width, height, streamType);
  }
}

void CAVVideoDrawLayer::SetVideoPretreatCallback_CallInSubThrad(void* key, bool isNV12, PretreatCallback callback) {
  const std::lock_guard lock(m_callbacksMutex);
  m_mapPretreatCallbacks[key] = {std::move(callback), isNV12, 0};
}

void CAVVideoDrawLayer::RemoveVideoPretreatCallback(void* key) {
  const std::lock_guard lock(m_callbacksMutex);
  m_mapPretreatCallbacks.erase(key);
}

// Tells whether a layer had a picture to draw. A layer just added has none, so its first frame
// only sends off a capture.
bool CAVVideoDrawLayer::DrawVideoLayers(int width, int height, uint8_t* i420) {
  const std::lock_guard lock(m_layersMutex);
  bool drawn = false;
  bool first = true;
  for (VideoLayerWarpper& layer : m_vecLayers) {
    // Set before the request goes out, because the capture limits the picture to this size.
    layer.videoSize = QSize(width, height);
    if (!layer.imageData.empty()) {
      DrawLayer(layer, width, height, i420, first);
      drawn = true;
    }
    ++layer.captureSeq;
    if (m_pHost) {
      // The request carries the layer's current number. If three frames pass before the main
      // thread runs, requests 1 and 2 find captureSeq at 3 and do nothing.
      BaseLib::Base::PostDelayInMainThread(m_pHost.data(), 0, [this, widget = layer.ptrWidget, seq = layer.captureSeq] {
        OnCaptureRequest(widget, seq);
      });
    }
    first = false;
  }
  return drawn;
}

// Takes one of three ways. A picture of exactly the frame's size, with scale 0 or 1, is converted
// or blended as it is. Another one with a scale is placed unscaled if it fits inside the frame.
// The rest, including scaled pictures that are too large, are first brought to the frame's size in
// fittedBuffer.
void CAVVideoDrawLayer::DrawLayer(VideoLayerWarpper& layer, int width, int height, uint8_t* i420, bool first) {
  const int iw = layer.imageSize.width();
  const int ih = layer.imageSize.height();
  const size_t frameBytes = static_cast<size_t>(width) * height * 4;
  if ((layer.scale == 0 || layer.scale == 1) && iw == width && ih == height) {
    // A picture with fewer bytes than the frame needs would be read past its end.
    if (layer.imageData.size() < frameBytes) return;
    const auto* image = reinterpret_cast<const uint8_t*>(layer.imageData.data());
    if (!layer.transparent) return RGB32_I420(image, i420, width, height);
    // Scratch space shared by the layers, which the held mutex permits. It only grows, so
    // alternating frame sizes do not reallocate it.
    m_blendBuffer.resize(std::max(m_blendBuffer.size(), frameBytes));
    return BaseLib::BaseUtil::YUVMarkArgb_SameSize(i420, image, reinterpret_cast<uint8_t*>(m_blendBuffer.data()), width,
                                                   height);
  }
  if (layer.scale != 0 && iw <= width && ih <= height && iw > 0 && ih > 0) {
    // QPoint(0, 0) is null in Qt, so that position counts as not set.
    const QPoint* position = layer.pos.isNull() ? nullptr : &layer.pos;
    return BaseLib::BaseUtil::YUVMarkArgb(i420, width, height, reinterpret_cast<const uint8_t*>(layer.imageData.data()),
                                          iw, ih, position);
  }
  if (!ZUZ_CHECK(iw >= 1 && ih >= 1)) return;
  if (layer.fittedBuffer.size() < frameBytes) layer.fittedBuffer.resize(frameBytes);
  auto* fitted = reinterpret_cast<uint8_t*>(layer.fittedBuffer.data());
  const auto* image = reinterpret_cast<const uint8_t*>(layer.imageData.data());
  // A 1270 x 716 picture in a 1280 x 720 frame is 10 and 4 short: columns 1270 to 1279 repeat
  // column 1269, and rows 716 to 719 repeat row 715. A picture slightly too large loses its last
  // columns or rows instead.
  if (std::abs(width - iw) <= kNearSize && std::abs(height - ih) <= kNearSize) {
    // Pads with the last row and column rather than stretch by a few pixels.
    for (int row = 0; row < height; ++row) {
      const auto* source = reinterpret_cast<const uint32_t*>(image) + static_cast<size_t>(std::min(row, ih - 1)) * iw;
      auto* target = reinterpret_cast<uint32_t*>(fitted) + static_cast<size_t>(row) * width;
      const int copied = std::min(iw, width);
      std::copy_n(source, copied, target);
      std::fill(target + copied, target + width, source[copied - 1]);
    }
  } else {
    libyuv::ARGBScale(image, iw * 4, iw, ih, fitted, width * 4, width, height, libyuv::kFilterBilinear);
  }
  // On this path only the first layer may overwrite the whole frame; under a later one the earlier
  // layers are already in the picture.
  if (first && !layer.transparent) return RGB32_I420(fitted, i420, width, height);
  m_blendBuffer.resize(std::max(m_blendBuffer.size(), frameBytes));
  BaseLib::BaseUtil::YUVMarkArgb_SameSize(i420, fitted, reinterpret_cast<uint8_t*>(m_blendBuffer.data()), width,
                                          height);
}

// Between the posting and this call the widget may have been destroyed, or its layer removed, so
// both are checked again.
void CAVVideoDrawLayer::OnCaptureRequest(QPointer<QWidget> widget, int captureSeq) {
  if (!widget) return;
  const std::lock_guard lock(m_layersMutex);
  const auto found = std::find_if(m_vecLayers.begin(), m_vecLayers.end(),
                                  [&widget](const VideoLayerWarpper& layer) { return layer.ptrWidget == widget; });
  if (found == m_vecLayers.end()) return;
  // Of several requests that queued up, only the newest captures.
  if (found->captureSeq != captureSeq) return;
  found->globalPos = widget->mapToGlobal(QPoint(0, 0));
  CopyGFCanvasToVideoLayer(*found);
}

bool CAVVideoDrawLayer::CopyGFCanvasToVideoLayer(VideoLayerWarpper& layer) {
  QWidget* widget = layer.ptrWidget;
  ZUZ_REQUIRE(widget, false);
  ZUZ_ASSERT_MAIN_THREAD();
  double ratio = widget->devicePixelRatioF();
  if (layer.scale != 0) {
    if (ZUZ_CHECK(layer.scale < kLargestScale)) ratio *= layer.scale;
  }
  ratio = std::max(1.0, ratio);
  // With scale 0 or 1, a 640 x 360 widget on a screen of ratio 2 gives 1280 x 720.
  const QSize size(qRound(widget->width() * ratio), qRound(widget->height() * ratio));
  if (size.isEmpty()) return false;
  if (layer.pixmap.size() != size) {
    // A new pixmap has undefined content, so a size change has to force a rendering. The ratio set
    // on it lets the widget paint in its own coordinates.
    layer.pixmap = QPixmap(size);
    layer.pixmap.setDevicePixelRatio(ratio);
    widget->setProperty(kPaintInvalidate, true);
  }
  // Without a paint since the last capture the kept pixmap is used again. A hidden widget receives
  // no paint events that could set the mark, so it is rendered for each capture.
  if (widget->property(kPaintInvalidate).toBool() || !widget->isVisible()) {
    // The pixmap is reused, and without this the previous picture would show through the clear
    // parts.
    if (layer.transparent) layer.pixmap.fill(Qt::transparent);
    widget->setProperty("should_paint", true);
    widget->render(&layer.pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    widget->setProperty("should_paint", false);
    // Cleared only after the render call, which sends paint events itself; the watcher would
    // otherwise leave the mark set and each capture would render again.
    widget->setProperty(kPaintInvalidate, false);
  }
  QImage image = layer.pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  // DrawLayer would fit a larger picture to both sides of the frame without regard to its
  // proportions. Shrinking it here keeps them: 2560 x 1600 for a 1280 x 720 frame becomes 1152 x
  // 720.
  if (layer.scale == 1 && layer.videoSize.width() > 0 &&
      (image.width() > layer.videoSize.width() || image.height() > layer.videoSize.height())) {
    image = image.scaled(layer.videoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  } else if (layer.scale != 0 && layer.scale != 1 && layer.scale < 3) {
    image = image.scaled(QSize(int(layer.scale * image.width()), int(layer.scale * image.height())),
                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // Runs on the main thread with m_layersMutex held, so a slow callback also holds up the drawing
  // of frames.
  if (layer.imageCallback.IsCallable()) layer.imageCallback(&image, layer.videoSize, &layer.pos);
  // The callback may have left an image of another format.
  image = image.convertToFormat(QImage::Format_ARGB32);
  ZUZ_REQUIRE(image.constBits(), false);
  layer.imageData.resize(static_cast<size_t>(image.width()) * image.height() * 4);
  // imageData has no padding between rows, while an image's rows may have some, so they are copied
  // one by one.
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(layer.imageData.data() + static_cast<size_t>(y) * image.width() * 4, image.constScanLine(y),
                static_cast<size_t>(image.width()) * 4);
  }
  layer.imageSize = image.size();
  return true;
}
