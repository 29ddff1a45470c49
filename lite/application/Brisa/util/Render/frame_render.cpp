/*
 * Draws video frames on a widget, passing each through three threads: DoRender copies the
 * producer's frame, Transform makes an image of it on the render thread, and Paint draws that
 * image from the widget's paint event on the main thread. The shared Pipeline carries the data,
 * with frameMutex guarding the raw frame and imageLock the finished image. lastFrameDrawn links
 * both ends: DoRender clears it, Paint sets it, and a frame that comes in between is dropped
 * rather than queued. SetFrame binds the widget; without one, frames only reach the data callback.
 */
#include "lite/application/Brisa/util/Render/frame_render.h"

#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "lite/application/Brisa/util/Render/frame_copy.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/color/color_convert.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace Base = BaseLib::Base;
namespace Property = Zuz::RenderProperty;

constexpr int kLoadingSide = 100;
constexpr int kLoadingDelayMs = 200;
constexpr char kLoadingAnimation[] = ":/res/pic/Common/DefaultLoadingAnimate.png";
constexpr int kBlueShiftY = 8;
constexpr int kBlueShiftU = 32;
constexpr int kScreenShare = 2;

// Shared by all renderers in the process; ShowVideoRenderDebugInfo turns it on and nothing turns
// it off again.
std::atomic<bool> g_showDebugInfo = false;

// The bytes a frame of this format needs; 0 for a format that is not drawn.
size_t BytesOf(int format, int width, int height) {
  // Widened before multiplying, so that a large picture does not overflow int. A 640 × 480 picture
  // has 307200 pixels and needs 460800 bytes as I420.
  const size_t pixels = static_cast<size_t>(width) * height;
  switch (format) {
    case IVideoRenderCallback::Format_I420:
      return pixels * 3 / 2;
    case IVideoRenderCallback::Format_RGB24:
      return pixels * 3;
    case IVideoRenderCallback::Format_RGB32:
      return pixels * 4;
    default:
      return 0;
  }
}

// A shared screen at night: the luminance turned over, four bytes at a time.
void InvertLuminance(uint8_t* plane, size_t bytes) {
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    uint32_t word;
    std::memcpy(&word, plane + i, 4);
    word = ~word;
    std::memcpy(plane + i, &word, 4);
  }
}

// Less blue light: each pixel lowers its luminance and its block's blue difference a little.
void ReduceBlue(uint8_t* frame, int width, int height) {
  uint8_t* u = frame + static_cast<size_t>(width) * height;
  const int chromaWidth = width / 2;
  for (int row = 0; row < height; ++row) {
    uint8_t* y = frame + static_cast<size_t>(row) * width;
    uint8_t* uRow = u + static_cast<size_t>(row / 2) * chromaWidth;
    for (int column = 0; column < (width & ~1); ++column) {
      uint8_t& sample = uRow[column / 2];
      y[column] = static_cast<uint8_t>(std::max(0, y[column] - sample / kBlueShiftY));
      sample = static_cast<uint8_t>(std::max(0, sample - sample / kBlueShiftU));
    }
  }
}

}  // namespace

// What the three threads share. The producer fills the frame, the render thread makes the image, the main thread
// paints it.
class CGFFrameRender::Pipeline {
 public:
  // Render thread. A newer frame makes this one stale.
  void Transform(uint64_t sequence, const std::weak_ptr<Pipeline>& self);
  // The common case, fitted without turning or mirroring: scaled as I420 and converted at the widget's size. False
  // for any other frame. With the frame mutex held.
  bool TransformPlainI420(const std::weak_ptr<Pipeline>& self);
  // Render thread. Takes the image and asks for its paint.
  void Publish(QImage result, const std::weak_ptr<Pipeline>& self);

  // Guards frame and meta. The render thread may take imageLock while holding it, so no code may
  // take the two in the opposite order.
  std::mutex frameMutex;
  std::vector<uint8_t> frame;
  RenderData meta;  // Its data pointer is not used.
  // The number of the newest frame handed over; a render task carrying an older number gives up.
  std::atomic<uint64_t> sequence = 0;
  // True when the producer may hand over a frame. It starts true so that the first one passes.
  std::atomic<bool> lastFrameDrawn = true;

  std::atomic<int> mode = Zuz::RenderMode_Fit;
  std::atomic<bool> mirror = false;
  std::atomic<int> targetWidth = 320;  // Device pixels.
  std::atomic<int> targetHeight = 240;
  std::atomic<double> pixelRatio = 1.0;

  // Guards image: painting shares it, replacing the image needs it alone.
  std::shared_mutex imageLock;
  QImage image;

  // Main thread.
  QPointer<QWidget> widget;

 private:
  // Render thread.
  std::vector<uint8_t> rgb;
  // Scratch space kept between frames to avoid new allocations. It holds a turned RGB picture in
  // Transform and a scaled I420 picture in TransformPlainI420.
  std::vector<uint8_t> turned;
};

void CGFFrameRender::Pipeline::Transform(uint64_t expected, const std::weak_ptr<Pipeline>& self) {
  ZUZ_ASSERT_NOT_MAIN_THREAD();
  if (expected != sequence) return;
  int width = 0;
  int height = 0;
  int rotation = 0;
  {
    // Held until the pixels are in rgb. DoRender only tries this mutex, so a frame that arrives
    // meanwhile is dropped and the producer does not wait.
    const std::lock_guard lock(frameMutex);
    if (frame.empty()) return;
    if (TransformPlainI420(self)) return;
    width = std::abs(static_cast<int>(meta.width));
    height = std::abs(meta.height);
    rotation = meta.rotation;
    const bool flipped = meta.height < 0;
    if (width == 0 || height == 0) return;
    rgb.resize(static_cast<size_t>(width) * height * 4);
    switch (meta.format) {
      case Format_I420:
        I420_RGB32(frame.data(), rgb.data(), width, height);
        break;
      case Format_RGB24: {
        // Rows may be padded to four bytes.
        const size_t unpadded = static_cast<size_t>(width) * 3;
        const size_t stride = frame.size() >= (unpadded + 3) / 4 * 4 * height ? (unpadded + 3) / 4 * 4 : unpadded;
        for (int row = 0; row < height; ++row) {
          const uint8_t* source = frame.data() + stride * row;
          uint8_t* target = rgb.data() + static_cast<size_t>(row) * width * 4;
          for (int column = 0; column < width; ++column) {
            std::memcpy(target + column * 4, source + column * 3, 3);
            target[column * 4 + 3] = 0xFF;
          }
        }
        break;
      }
      case Format_RGB32:
        std::memcpy(rgb.data(), frame.data(), std::min(frame.size(), rgb.size()));
        break;
      default:
        ZUZ_REPORT(AssertCheck, "format");
        return;
    }
    // From here on a negative height marks a picture that still has to go through TurnPicture.
    // Mirroring an unrotated 640 × 480 frame gives rotation 2 and height -480, and rotation 2
    // reverses each row.
    if (rotation == 0 && mirror) {
      rotation = 2;
      height = -height;
    } else if (flipped) {
      height = -height;
    }
  }

  // A turned picture swaps its sides.
  if (height < 0 && rotation != 0) {
    height = -height;
    turned.resize(rgb.size());
    Render::TurnPicture(rotation, reinterpret_cast<uint32_t*>(turned.data()),
                        reinterpret_cast<const uint32_t*>(rgb.data()), width, height);
    if (rotation % 2) std::swap(width, height);
    // The result moves into rgb for the scaling below, and the old buffer is kept for the next
    // turn.
    std::swap(rgb, turned);
  }
  height = std::abs(height);

  const QImage source(rgb.data(), width, height, width * 4, QImage::Format_RGB32);
  const QSize target(targetWidth, targetHeight);
  QImage result;
  switch (mode) {
    case Zuz::RenderMode_OneToOne:
      // The source image only borrows rgb, which the next frame overwrites, so what is published
      // has to be a copy.
      result = source.copy();
      break;
    case Zuz::RenderMode_Fill:
      // The picture covers the whole target and may exceed it: 640 × 480 for a target of 300 × 300
      // becomes 400 × 300, and Paint centres it so that 50 pixels fall outside on either side.
      result = target.isEmpty() ? source.copy()
                                : source.scaled(QSize(width, height).scaled(target, Qt::KeepAspectRatioByExpanding),
                                                Qt::IgnoreAspectRatio, Qt::FastTransformation);
      break;
    default: {
      const QSize fitted =
          target.isEmpty() ? QSize(width, height) : QSize(width, height).scaled(target, Qt::KeepAspectRatio);
      // A very long, thin picture can shrink to a side of 0, which leaves nothing to draw.
      if (fitted.isEmpty()) return;
      result = QImage(fitted, QImage::Format_RGB32);
      // Filtering is skipped only for small results below half the source's width. From 1280 to
      // 320 there is no filter; from 640 to 320 the width is exactly half, so bilinear is used.
      const auto filter =
          fitted.width() < 400 && 2 * fitted.width() < width ? libyuv::kFilterNone : libyuv::kFilterBilinear;
      libyuv::ARGBScale(rgb.data(), width * 4, width, height, result.bits(), result.bytesPerLine(), fitted.width(),
                        fitted.height(), filter);
      break;
    }
  }
  Publish(std::move(result), self);
}

bool CGFFrameRender::Pipeline::TransformPlainI420(const std::weak_ptr<Pipeline>& self) {
  const int width = static_cast<int>(meta.width);
  const int height = meta.height;
  // Rotation needs no test here: with mirroring off, Transform turns only frames of negative
  // height, and those are refused by this condition. Odd sides are refused because the chroma
  // planes below are taken as exact halves.
  if (meta.format != Format_I420 || mode != Zuz::RenderMode_Fit || mirror || height <= 0 || width <= 0 || width % 2 ||
      height % 2) {
    return false;
  }
  const QSize target(targetWidth, targetHeight);
  const QSize fitted =
      target.isEmpty() ? QSize(width, height) : QSize(width, height).scaled(target, Qt::KeepAspectRatio);
  // Rounded down to even sides so that the chroma planes stay exact halves. A 640 × 480 frame in a
  // 333 × 300 target fits as 333 × 249 and is drawn as 332 × 248.
  const int fw = fitted.width() & ~1;
  const int fh = fitted.height() & ~1;
  // A result too small for I420 is left to Transform's general path.
  if (fw <= 0 || fh <= 0) return false;
  const uint8_t* y = frame.data();
  const uint8_t* u = y + static_cast<size_t>(width) * height;
  const uint8_t* v = u + static_cast<size_t>(width / 2) * (height / 2);
  // When the size already matches, the conversion reads the planes straight from the frame, which
  // is why the caller's hold on frameMutex has to last to the end.
  if (fw != width || fh != height) {
    turned.resize(static_cast<size_t>(fw) * fh * 3 / 2);
    uint8_t* sy = turned.data();
    uint8_t* su = sy + static_cast<size_t>(fw) * fh;
    uint8_t* sv = su + static_cast<size_t>(fw / 2) * (fh / 2);
    const auto filter = fw < 400 && 2 * fw < width ? libyuv::kFilterNone : libyuv::kFilterBilinear;
    libyuv::I420Scale(y, width, u, width / 2, v, width / 2, width, height, sy, fw, su, fw / 2, sv, fw / 2, fw, fh,
                      filter);
    y = sy;
    u = su;
    v = sv;
  }
  // Opaque pixels are premultiplied already, and the backing store takes them as they are.
  QImage result(fw, fh, QImage::Format_ARGB32_Premultiplied);
  // Full-range BT.601, as the client shows every picture.
  libyuv::J420ToARGB(y, fw, u, fw / 2, v, fw / 2, result.bits(), result.bytesPerLine(), fw, fh);
  Publish(std::move(result), self);
  return true;
}

void CGFFrameRender::Pipeline::Publish(QImage result, const std::weak_ptr<Pipeline>& self) {
  // Lets Paint work in logical units: an image 640 wide at ratio 2 covers 320 units of the widget.
  result.setDevicePixelRatio(pixelRatio);
  {
    const std::unique_lock lock(imageLock);
    image = std::move(result);
  }
  // Widgets may be touched only on the main thread. The weak pointer lets the request lapse if the
  // renderer has gone by then.
  Base::PostDelayInMainThread(nullptr, 0, [self] {
    if (auto pipeline = self.lock(); pipeline && pipeline->widget) pipeline->widget->update();
  });
}

CGFFrameRender::CGFFrameRender() : m_pipeline(std::make_shared<Pipeline>()) {}

CGFFrameRender::~CGFFrameRender() {
  if (m_widget) m_widget->removeEventFilter(this);
  DeleteLoadingLabel();
}

// Binds the renderer to a widget, or unbinds it when widget is null. The old widget loses its
// filter and is repainted without the picture before the new one is taken over. Repeating the same
// binding keeps the current image and the filter and only renews the uid.
void CGFFrameRender::SetFrame(QWidget* widget, bool localPreview, CCoreControllerBase* controller,
                              unsigned cornerRadius, quint64 uid) {
  if (widget) widget->setProperty(Property::kUid, uid);
  m_uid = uid;
  if (widget == m_widget && localPreview == m_localPreview && controller == m_controller) {
    // The same binding again: the animation waits for a first frame that has not come yet, or for none.
    if (m_widget && m_firstFramePending) ShowLoadingAnimate();
    return;
  }
  if (m_widget) {
    m_widget->removeEventFilter(this);
    m_widget->update();
  }
  // Has to come before m_widget changes, because the callback for the end of loading is read from
  // the old widget's properties.
  DeleteLoadingLabel();
  m_controller = controller;
  m_widget = widget;
  m_pipeline->widget = widget;
  m_localPreview = localPreview;
  m_cornerRadius = cornerRadius;
  m_firstFramePending = true;
  m_paintedFrames = 0;
  // DoRender tests this flag rather than the widget pointer, which belongs to the main thread.
  m_bound = widget != nullptr;
  {
    const std::unique_lock lock(m_pipeline->imageLock);
    // Otherwise the new widget would first show the last picture of the old binding.
    m_pipeline->image = QImage();
  }
  // A frame still waiting for a paint of the old widget would otherwise cost the new one its first
  // frame.
  m_pipeline->lastFrameDrawn = true;
  if (!widget) return;
  m_hidden = !widget->isVisible();
  m_acceptWhileHidden = widget->property(Property::kAcceptFramesWhileHidden).toBool();
  m_pipeline->pixelRatio = widget->devicePixelRatioF();
  // Kept in device pixels: a widget 320 wide at ratio 1.5 gives a target of 480.
  m_pipeline->targetWidth = qRound(widget->width() * widget->devicePixelRatioF());
  m_pipeline->targetHeight = qRound(widget->height() * widget->devicePixelRatioF());
  ShowLoadingAnimate();
  widget->installEventFilter(this);
}

QWidget* CGFFrameRender::GetFrame(QWidget** widget) const {
  if (widget) *widget = m_widget;
  return m_widget;
}

void CGFFrameRender::SetRenderMode(Zuz::RenderMode mode) { m_pipeline->mode = mode; }

void CGFFrameRender::SetPreviewMirrorMode(bool on) { m_pipeline->mirror = on; }

void CGFFrameRender::ShowVideoRenderDebugInfo() { g_showDebugInfo = true; }

// Entry point of the producer. A null frame clears the picture and ends the loading animation. Any
// other frame goes to the data callback first, then through the tests that may drop it, and is
// copied before the call returns, so the render thread does not use the producer's buffer.
void CGFFrameRender::DoRender(RenderData* frame) {
  if (!frame) {
    {
      const std::unique_lock lock(m_pipeline->imageLock);
      m_pipeline->image = QImage();
    }
    Base::PostDelayInMainThread(this, 0, [this] {
      DeleteLoadingLabel();
      if (m_widget) m_widget->update();
    });
    return;
  }
  if (IVideoRenderCallback* callback = m_dataCallback) callback->DoRender(frame);
  if (!m_bound) return;
  // The exchange lets exactly one frame per binding through, even if that frame is dropped further
  // down.
  if (m_firstFramePending.exchange(false)) OnFirstFrame(*frame);

  if (!m_pipeline->lastFrameDrawn) {
    // A hidden widget does not paint, so the flag stays false and frames keep being dropped until
    // the widget is shown, which spares the conversion.
    if (m_hidden && !m_acceptWhileHidden) return;
    // The picture before has not been painted: this one is dropped, and the next may go.
    m_pipeline->lastFrameDrawn = true;
    return;
  }
  const int width = static_cast<int>(frame->width);
  const int height = std::abs(frame->height);
  const size_t needed = BytesOf(frame->format, width, height);
  // A record shorter than its own size says is dropped rather than read beyond its end.
  if (!frame->data || needed == 0 || frame->dataLen < needed) return;

  // Both colour changes are written into the producer's own buffer, after the data callback has
  // been called with the frame.
  if (frame->format == Format_I420) {
    const size_t luminance = static_cast<size_t>(width) * height;
    if (m_nightMode && frame->srcType == kScreenShare) InvertLuminance(frame->data, luminance);
    if (m_blueMode) ReduceBlue(frame->data, width, height);
  }
  // Only tried, since the render thread may hold the mutex for a whole conversion and the producer
  // should not wait for that.
  std::unique_lock lock(m_pipeline->frameMutex, std::try_to_lock);
  if (!lock) return;
  m_pipeline->frame.assign(frame->data, frame->data + needed);
  m_pipeline->meta = *frame;
  // Later steps read the copied bytes; the producer's pointer must not outlive this call.
  m_pipeline->meta.data = nullptr;
  m_pipeline->lastFrameDrawn = false;
  // Numbered while the mutex is held, so the number belongs to the frame just stored, and a task
  // posted for an earlier frame sees that it is stale.
  const uint64_t sequence = ++m_pipeline->sequence;
  lock.unlock();

  // The weak pointer keeps queued work from prolonging the renderer's life; once locked, the
  // pipeline stays alive until Transform returns.
  Base::PostTaskToRenderThread(nullptr, [weak = std::weak_ptr(m_pipeline), sequence] {
    if (auto pipeline = weak.lock()) pipeline->Transform(sequence, weak);
  });
}

// Runs on the producer's thread, so what the report needs is copied out of the frame and the rest
// is posted to the main thread. The report is posted without an owner and goes out even if the
// renderer is destroyed first; the widget step is tied to this.
void CGFFrameRender::OnFirstFrame(const RenderData& frame) {
  ZUZ_INFO("[PullView][CGFFrameRender] - render first frame! uid:{} type:{}", frame.uid, int{frame.srcType});
  // A frame without a uid of its own is reported under the uid given to SetFrame.
  const quint64 uid = frame.uid.isEmpty() ? m_uid.load() : frame.uid.toULongLong();
  const int type = frame.srcType;
  Base::PostDelayInMainThread(nullptr, 0, [uid, type] { Zuz::DataReport::ReportRenderFirstFrame(uid, type); });
  Base::PostDelayInMainThread(this, 0, [this] {
    DeleteLoadingLabel();
    if (!m_widget) return;
    const auto callback = m_widget->property(Property::kFirstFrameCallback).value<QPointer<VideoFrameCallback>>();
    // A widget without the property is normal. A property whose callback object has been deleted
    // is reported by the check and not called.
    if (ZUZ_CHECK_AS(SafePointerCheck, callback || !m_widget->property(Property::kFirstFrameCallback).isValid(),
                     "callback") &&
        callback) {
      callback->function();
    }
  });
}

bool CGFFrameRender::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_widget) return IVideoRenderCallback::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Show:
      m_hidden = false;
      break;
    case QEvent::Hide:
      m_hidden = true;
      break;
    case QEvent::Resize:
      m_pipeline->targetWidth = qRound(m_widget->width() * m_widget->devicePixelRatioF());
      m_pipeline->targetHeight = qRound(m_widget->height() * m_widget->devicePixelRatioF());
      break;
    case QEvent::Paint:
      // The filter runs before the widget's own handler, and the event is passed on below, so
      // anything the widget paints itself lands on top of the video.
      Paint(*m_widget);
      break;
    default:
      break;
  }
  return IVideoRenderCallback::eventFilter(watched, event);
}

void CGFFrameRender::Paint(QWidget& widget) {
  const quint64 shown = widget.property(Property::kUid).toULongLong();
  // The widget carries the uid of the latest SetFrame. A renderer with a different uid leaves the
  // drawing alone, while 0 on the widget accepts any renderer.
  if ((shown != 0 && shown != m_uid) || widget.property(Property::kDrawNothing).toBool()) return DeleteLoadingLabel();
  QPainter painter(&widget);
  if (!painter.isActive()) return ZUZ_REPORT(RequireCheck, "painter");
  {
    // Held through drawImage, because image below refers to the shared member that Publish
    // replaces.
    const std::shared_lock lock(m_pipeline->imageLock);
    const QImage& image = m_pipeline->image;
    if (!image.isNull()) {
      const double ratio = image.devicePixelRatio();
      const QSize logical(qRound(image.width() / ratio), qRound(image.height() / ratio));
      // Centred in logical units: an image of 640 × 480 at ratio 2 measures 320 × 240 and starts
      // at (40, 30) in a widget of 400 × 300. The offset is negative for a picture larger than the
      // widget.
      const QRect area(QPoint((widget.width() - logical.width()) / 2, (widget.height() - logical.height()) / 2),
                       logical);
      widget.setProperty(Property::kRealRenderRect, area);
      if (const unsigned radius = m_cornerRadius) {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        // Cut to the visible part, so that the corners are also rounded when the picture reaches
        // beyond the widget.
        clip.addRoundedRect(area.intersected(widget.rect()), radius, radius);
        painter.setClipPath(clip);
      }
      // Pixels replace what is there instead of being blended with it.
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(area, image);
      ++m_paintedFrames;
      if (g_showDebugInfo) {
        painter.setPen(Qt::red);
        painter.drawText(widget.rect(), QString("%1x%2 uid:%3").arg(image.width()).arg(image.height()).arg(m_uid));
      }
    }
  }
  // Read again at each paint, which also catches a new pixel ratio that came without a resize, as
  // on a move to another screen. The next frame is scaled to it.
  m_pipeline->pixelRatio = widget.devicePixelRatioF();
  m_pipeline->targetWidth = qRound(widget.width() * widget.devicePixelRatioF());
  m_pipeline->targetHeight = qRound(widget.height() * widget.devicePixelRatioF());
  // Tells DoRender that the next frame may come. Any completed paint counts, whatever caused it.
  m_pipeline->lastFrameDrawn = true;
}

// Creates the label hidden at once and fills it 200 ms later. If the first frame comes sooner,
// DeleteLoadingLabel clears the pointer and the delayed step finds nothing, so a quick start does
// not flash an animation.
void CGFFrameRender::ShowLoadingAnimate() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_widget, "m_widget") || m_loadingLabel) return;
  m_loadingLabel = new QLabel(m_widget);
  m_loadingLabel->setObjectName("loadingAnimate");
  m_loadingLabel->hide();
  Base::PostDelayInMainThread(this, kLoadingDelayMs, [this] {
    if (!m_loadingLabel || !m_widget) return;
    m_loadingLabel->setFixedSize(kLoadingSide, kLoadingSide);
    auto* movie = new QMovie(kLoadingAnimation, "apng", m_loadingLabel);
    movie->setScaledSize(QSize(kLoadingSide, kLoadingSide));
    m_loadingLabel->setMovie(movie);
    // A widget that has a callback for the end of loading keeps the label hidden. The label is
    // still needed there, because DeleteLoadingLabel calls back only if one existed.
    if (!m_widget->property(Property::kLoadingEndedCallback).isValid()) {
      m_loadingLabel->move((m_widget->width() - kLoadingSide) / 2, (m_widget->height() - kLoadingSide) / 2);
      m_loadingLabel->show();
      movie->start();
    }
  });
}

void CGFFrameRender::DeleteLoadingLabel() {
  if (!m_loadingLabel) return;
  m_loadingLabel->deleteLater();
  // Cleared at once, so that a second call returns early and the callback is posted once per
  // label.
  m_loadingLabel = nullptr;
  if (!m_widget) return;
  const QVariant property = m_widget->property(Property::kLoadingEndedCallback);
  if (!property.isValid()) return;
  const auto callback = property.value<QPointer<VideoFrameCallback>>();
  if (!ZUZ_CHECK_AS(SafePointerCheck, callback, "callback")) return;
  // Posted rather than called here, as this also runs in the middle of a paint or of SetFrame. The
  // pointer is tested again because the callback object may be deleted before the step runs.
  Base::PostDelayInMainThread(this, 0, [callback] {
    if (callback) callback->function();
  });
}
