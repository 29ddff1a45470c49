// The whiteboard's output: the page painted from the cache canvas or rebuilt in one full redraw, the frame
// background, and the pictures hosts take out of the board.

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_list.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"

using namespace Zuz::ZuzWboard;

namespace {
// Paints a page in layers: background, then finished elements, then the element still being drawn.
// OnWBoardPaintContent takes the finished ones from m_cacheCanvas while m_bCacheValid holds and
// the size fits; otherwise ScaleAndClearDrawCache empties the canvas and RePaintAllElementTo fills
// it again. The background is never part of the canvas, so it can change without a redraw, and the
// pictures handed out put it in themselves. The canvas is measured in device pixels, while
// painting uses widget coordinates.
constexpr char kTag[] = "ZuzWBoardCtrl";
// Zero alpha marks a pixel as not drawn, which is what GetDrawedRectBoundaryWithDpiScale looks
// for.
const QColor kTransparent(255, 255, 255, 0);

// Halves go up: 2.5 becomes 3, and -2.5 becomes -2.
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }
}  // namespace

bool CZuzWBoardCtrl::paintEvent(QObject* watched, QPaintEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!ZUZ_CHECK_AS(AssertCheck, widget, "watched")) return false;
  QPainter painter(widget);
  QSize size = m_drawSize;
  QRect rect = event->rect();
  return OnWBoardPaintContent(m_dwBoardId, painter, size, &rect);
}

void CZuzWBoardCtrl::PaintBackground(QPainter& painter, const QSize& size) {
  // Nothing is filled, so what the frame has painted shows through.
  if (!m_bPaintBkg) return;
  const QSize area = m_HookContentFrame ? m_HookContentFrame->size() : size;
  painter.fillRect(QRect(QPoint(0, 0), area), m_clrFrmBkg);
  if (!m_bkgTexture) return;
  const float scale = Zuz::UIUtil::GetDPIScaleValue(this);
  const QSize target(Round(area.width() * scale), Round(area.height() * scale));
  // The texture is scaled to device pixels once and kept until the target size changes. An area of
  // 800 x 600 at scale 1.5 needs 1200 x 900.
  if (!m_scaledBkgTexture || m_scaledBkgTexture->size() != target)
    m_scaledBkgTexture.reset(
        new QPixmap(m_bkgTexture->scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  painter.drawPixmap(QRect(QPoint(0, 0), area), *m_scaledBkgTexture);
}

bool CZuzWBoardCtrl::OnWBoardPaintContent(unsigned boardId, QPainter& painter, QSize& size, QRect*) {
  painter.setRenderHint(QPainter::Antialiasing);
  PaintBackground(painter, size);
  // The quick way out: with a valid canvas of the right size, only the element still being drawn
  // has to be painted anew.
  if (m_bUseCache && m_bCacheValid && size == m_cacheSize && m_cacheCanvas) {
    painter.drawPixmap(0, 0, *m_cacheCanvas);
    if (m_pWBoardGraphicElement && m_dwCurElementId != TEID_Text) m_pWBoardGraphicElement->Paint(painter, size);
    return true;
  }
  if (!m_pWBoardOperationStorage) {
    ZUZ_LOG(kTag, "OnSignal_WBoardPaintContent m_pWBoardOperationStorage Is nullptr");
    return false;
  }
  WBoardListPtr list;
  m_pWBoardOperationStorage->GetOperationList(boardId, m_dwCurPage, list);
  // A page without a list shows just its background, which is not an error.
  if (!list) return true;
  ZUZ_LOG("Wboard", "redraw allcache");
  ScaleAndClearDrawCache(size);
  WBoardElements elements;
  list->GetPureDrawElemList(elements);
  if (elements.isEmpty()) m_bCacheValid = true;
  // The element being drawn is in the list already; it shows live, not from the canvas, until it is finished.
  WBoardElements finished;
  finished.reserve(elements.size());
  for (const WBoardElementPtr& element : qAsConst(elements))
    if (element != m_pWBoardGraphicElement) finished.append(element);
  if (m_bUseCache && m_cacheCanvas) {
    {
      // The inner block ends this painter before the canvas is drawn below; a pixmap should not be
      // read while a painter is still active on it.
      QPainter canvas(m_cacheCanvas);
      RePaintAllElementTo(canvas, size, finished);
    }
    if (size == m_cacheSize) painter.drawPixmap(0, 0, *m_cacheCanvas);
    if (m_pWBoardGraphicElement && m_dwCurElementId != TEID_Text) m_pWBoardGraphicElement->Paint(painter, size);
  } else {
    // Without a canvas all elements go straight to the target, the open one among them in its list
    // order.
    RePaintAllElementTo(painter, size, elements);
  }
  return true;
}

// Takes the same way as painting on screen, so the background and the open element are included.
bool CZuzWBoardCtrl::DumpWBoardDraw(QPainter& painter, QRect* rect) {
  QSize size = m_drawSize;
  return OnWBoardPaintContent(m_dwBoardId, painter, size, rect);
}

// Gives the canvas alone, without background or open element, and draws nothing if the size is not
// the canvas's own.
bool CZuzWBoardCtrl::CopyDrawCacheTo(QPainter& painter, const QSize& size, QRect*) {
  if (size != m_cacheSize || !m_cacheCanvas) return false;
  painter.drawPixmap(0, 0, *m_cacheCanvas);
  return true;
}

// Leaves an empty canvas of the given size. The caller must paint all finished elements again
// afterwards.
void CZuzWBoardCtrl::ScaleAndClearDrawCache(const QSize& size) {
  if (size != m_cacheSize) {
    delete m_cacheCanvas;
    const float scale = Zuz::UIUtil::GetDPIScaleValue(this);
    // Kept with the canvas so that GetDrawedRectBoundary converts with the scale the canvas was
    // made for.
    m_fCacheDpiScale = scale;
    m_cacheCanvas = new QPixmap(Round(size.width() * scale), Round(size.height() * scale));
    // With this ratio set, elements paint in widget coordinates although the canvas has more
    // pixels.
    m_cacheCanvas->setDevicePixelRatio(scale);
    m_cacheSize = size;
  }
  if (!ZUZ_CHECK_POINTER(m_cacheCanvas)) return;
  m_cacheCanvas->fill(kTransparent);
}

void CZuzWBoardCtrl::RePaintAllElementTo(QPainter& painter, QSize size, WBoardElements& elements) {
  QVariantList maps;
  maps.reserve(elements.size());
  for (const WBoardElementPtr& element : qAsConst(elements)) element->Paint(painter, size);
  m_bCacheValid = true;
  for (const WBoardElementPtr& element : qAsConst(elements)) {
    QVariantMap data;
    element->GetData(data);
    maps.append(data);
  }
  // The caller may have left out the open element because it is painted live. Its data is added
  // here so that receivers of the signal still get the whole page.
  if (m_pWBoardGraphicElement && !elements.contains(m_pWBoardGraphicElement)) {
    QVariantMap data;
    m_pWBoardGraphicElement->GetData(data);
    maps.append(data);
  }
  // Sent for an empty page too, which tells receivers that nothing is left on it.
  emit Signal_WBoardPaintContent({{"PaintDataArr", maps}, {"isRedraw", true}});
}

QPixmap CZuzWBoardCtrl::GetWboardTexture() {
  if (!ZUZ_CHECK_POINTER(m_cacheCanvas)) return {};
  // The picture takes the frame's size if that is not empty, else the canvas's size in device
  // pixels; the drawing is stretched to fit.
  QRect target;
  if (m_HookContentFrame && m_HookContentFrame->width() >= 1 && m_HookContentFrame->height() >= 1) {
    ZUZ_LOG(kTag, "GetWboardTexture use m_HookContentFrame size:{},{}", m_HookContentFrame->width(),
            m_HookContentFrame->height());
    target = QRect(0, 0, m_HookContentFrame->width(), m_HookContentFrame->height());
  } else {
    target = QRect(QPoint(0, 0), m_cacheCanvas->size());
    ZUZ_LOG(kTag, "rc IsRectEmpty use m_cacheCanvas size:{},{}", target.width(), target.height());
  }
  QPixmap picture(target.size());
  if (m_bPaintBkg) {
    picture.fill(m_clrFrmBkg);
    // The assignment replaces the whole pixmap, so it has to happen before the painter below is
    // opened on it.
    if (m_bkgTexture) picture = m_bkgTexture->scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  } else {
    picture.fill(Qt::transparent);
  }
  QPainter painter(&picture);
  painter.drawPixmap(target, *m_cacheCanvas);
  return picture;
}

// The background alone, at the size of the frame or else of the board's window. It is transparent
// when background painting is off.
QPixmap CZuzWBoardCtrl::GetWboardBkgTexture() {
  QSize size;
  if (m_HookContentFrame) {
    size = m_HookContentFrame->size();
    ZUZ_LOG(kTag, "GetWboardBkgTexture use m_HookContentFrame size:{},{}", size.width(), size.height());
  } else if (m_pWboardFrm) {
    size = m_pWboardFrm->size();
    ZUZ_LOG(kTag, "GetWboardBkgTexture use m_pWboardFrm size:{},{}", size.width(), size.height());
  }
  QPixmap picture(size);
  if (!m_bPaintBkg) {
    picture.fill(Qt::transparent);
    return picture;
  }
  picture.fill(m_clrFrmBkg);
  if (m_bkgTexture)
    picture = m_bkgTexture->size() == size
                  ? *m_bkgTexture
                  : m_bkgTexture->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return picture;
}

void CZuzWBoardCtrl::SetWboardBkgTexture(bool paintBkg, QSharedPointer<QPixmap> picture) {
  m_bPaintBkg = paintBkg;
  // Goes back to opaque white, so a colour wanted behind a texture must be set after this call.
  m_clrFrmBkg = QColor(0xFFFFFF);
  if (picture != m_bkgTexture) {
    m_bkgTexture = picture;
    // PaintBackground compares sizes only, so it would go on showing the old picture if the scaled
    // copy stayed.
    m_scaledBkgTexture.reset();
  }
  InvalidateWB();
  m_bCacheValid = false;
}

void CZuzWBoardCtrl::SetWboardFrmBkgClr(QColor color) {
  QPalette palette = this->palette();
  palette.setBrush(QPalette::All, QPalette::Window, QBrush(color));
  setPalette(palette);
  m_clrFrmBkg = color;
  // A fully transparent colour switches the background off, and with it the texture. The canvas
  // stays valid, as it holds no background.
  m_bPaintBkg = color.alpha() > 0;
  if (m_HookContentFrame) m_HookContentFrame->update();
  update();
}

QRect CZuzWBoardCtrl::GetDrawedRectBoundaryWithDpiScale() {
  const QRect empty(QPoint(0, 0), QPoint(-1, -1));
  if (!ZUZ_CHECK_AS(AssertCheck, m_cacheCanvas && !m_cacheCanvas->isNull(),
                    "m_cacheCanvas && !m_cacheCanvas->isNull()"))
    return empty;
  if (!IsDrawedContent()) {
    ZUZ_LOG(kTag, "not drawed return empty rect");
    return empty;
  }
  // The bounds of the drawn pixels, in device pixels.
  QImage image = m_cacheCanvas->toImage().convertToFormat(QImage::Format_ARGB32);
  // The bounds start inside out, so the first drawn pixel sets all four. If none is found, right
  // stays -1 and the result is empty.
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(row[x]) == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  // Both corners belong to the rectangle: pixels at (10, 20) and (14, 20) give a width of 5 and a
  // height of 1.
  return right < 0 ? empty : QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect CZuzWBoardCtrl::GetDrawedRectBoundary() {
  const QRect rect = GetDrawedRectBoundaryWithDpiScale();
  const float scale = m_fCacheDpiScale;
  // A scale of 0 would mean dividing by zero, and a scale of 1 or an empty rectangle needs no
  // change.
  if (scale == 0 || scale == 1 || rect.right() < rect.left() || rect.bottom() < rect.top()) return rect;
  // At scale 2, the rectangle at (10, 20) with size 5 x 1 becomes (5, 10) with size 3 x 1, since
  // 2.5 and 0.5 are both rounded up.
  return QRect(Round(rect.left() / scale), Round(rect.top() / scale), Round(rect.width() / scale),
               Round(rect.height() / scale));
}
