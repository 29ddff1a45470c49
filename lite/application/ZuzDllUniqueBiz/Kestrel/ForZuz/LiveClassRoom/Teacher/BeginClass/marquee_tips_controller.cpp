/*
 * Shows a small floating window with an animated picture of a watermark kind. ShowOrHideTips is
 * the entry: to show, it has updateUi discard the old content and build the labels, movie and
 * sizes for the wanted kind, then places the window by its new size and raises it. To hide, it
 * drops the content first. The bubble itself is not a widget; an event filter paints it on the
 * container under the labels. The movies belong to the controller, the labels to the container.
 */
#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/class_begin.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr char kStaticGif[] = ":/res/pic/ClassRoom/staticWatermark.gif";
constexpr char kDynamicGif[] = ":/res/pic/ClassRoom/dynamicWatermark.gif";
constexpr QSize kAnimationSize{378, 211};
constexpr QSize kStaticContainer{426, 300};
constexpr QSize kStaticHost{430, 303};
constexpr QSize kDynamicContainer{426, 270};
constexpr QSize kDynamicHost{432, 275};
constexpr int kNoteHeight = 36;
// The bubble's bottom row sits this far above the point, less one.
constexpr int kAbovePoint = 3;
constexpr int kArrowWidth = 15;
constexpr int kArrowHeight = 8;
constexpr QColor kOutline{0xE0, 0xE0, 0xE0};

// A white speech bubble with a 1-pixel grey outline and its arrow at the bottom centre.
void PaintBubble(QWidget& container) {
  // w and h are the last pixel column and row. A 426 × 300 container gives w = 425, h = 299 and d
  // = (425 - 15) / 2 = 205, so the arrow spans 205 to 221 with its tip at 213, and the body ends
  // at row 292.
  const int w = container.width() - 1;
  const int h = container.height() - 1;
  const int d = (w - kArrowWidth) / 2;
  // Qt allows painting on a widget only during its paint event, so this must be called from there.
  QPainter painter(&container);
  painter.save();
  painter.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::white);
  painter.drawPolygon(QPolygon(
      {QPoint(d + 1, h - kArrowHeight), QPoint(d + kArrowWidth, h - kArrowHeight), QPoint(d + kArrowHeight, h)}));
  painter.drawRect(0, 0, w - 1, h - 7);
  painter.setPen(QPen(kOutline, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.drawLine(0, 0, w, 0);
  painter.drawLine(0, 0, 0, h - 7);
  painter.drawLine(w, 0, w, h - 7);
  // The bottom edge is drawn in two parts with a gap from d to d + 16, which lets the white arrow
  // open into the body.
  painter.drawLine(0, h - 7, d, h - 7);
  painter.drawLine(d + 16, h - 7, w, h - 7);
  painter.drawLine(d, h - 7, d + 8, h + 1);
  painter.drawLine(d + 16, h - 7, d + 8, h + 1);
  painter.restore();
}

}  // namespace

// The bubble that shows an animation of either watermark kind above the panel's tip icon under the pointer; built at
// the first hover, emptied whenever it hides.
class CUIClassBeginMarqueeTipsControllerForTeacher : public CUIClassControllerBase,
                                                     public IUIClassBeginMarqueeTipsControllerForTeacher {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void ShowOrHideTips(bool show, QPoint point, bool isStatic) override;

 private:
  void updateUi();
  void deleteLaber();
  void AddToLayout(QWidget* widget) {
    if (ZUZ_CHECK_POINTER(m_layout)) m_layout->addWidget(widget);
  }

  QPointer<QWidget> m_widgetContainer;
  QPointer<QVBoxLayout> m_layout;
  QPointer<QMovie> m_gifStatic;
  QPointer<QMovie> m_gifDynamic;
  QPointer<QLabel> m_pTipsStaticGifLable;
  QPointer<QLabel> m_pTipsDynamicGifLable;
  QPointer<QLabel> m_pTipsStaticTextLable;
  // The kind shown last; it picks the branch in updateUi.
  bool m_bStaticTips = false;
};

ZUZ_REGISTER_CONTROLLER(CUIClassBeginMarqueeTipsControllerForTeacher, IUIClassBeginMarqueeTipsControllerForTeacher);

void CUIClassBeginMarqueeTipsControllerForTeacher::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  GetElementByNameFromHost("widgetContainer", m_widgetContainer);
  if (!ZUZ_CHECK_POINTER(m_widgetContainer)) return;
  m_layout = new QVBoxLayout(m_widgetContainer);
  if (QWidget* host = GetHostControl()) {
    // Changing the window flags hides a visible window; ShowOrHideTips shows it later.
    host->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    host->setStyleSheet({});
    // Without this, the parts of the window outside the painted bubble would be filled with a
    // background.
    host->setAttribute(Qt::WA_TranslucentBackground);
    if (ZUZ_CHECK_AS(AssertCheck, host->layout(), "rootWin->layout()")) {
      host->layout()->setContentsMargins(0, 0, 0, 0);
      host->layout()->setSpacing(0);
    }
  }
  // The filter runs before the container's own paint handling, and the child labels are painted
  // after it, so the bubble lies beneath them. Returning false lets the normal painting go on.
  m_eventFilter.InstallEventFilter(m_widgetContainer, [this](QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint && m_widgetContainer) PaintBubble(*m_widgetContainer);
    return false;
  });
}

void CUIClassBeginMarqueeTipsControllerForTeacher::ShowOrHideTips(bool show, QPoint point, bool isStatic) {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
  if (!show) {
    deleteLaber();
    host->hide();
    return;
  }
  const char* kind = isStatic ? "满屏" : "跑马灯";
  ZUZ_INFO("显示tips:{} ", kind);
  // Another kind means other content and another window size, so the window is hidden during the
  // rebuild.
  if (isStatic != m_bStaticTips) host->hide();
  ZUZ_INFO("真的显示tips:{} ", kind);
  m_bStaticTips = isStatic;
  updateUi();
  // updateUi has to run first, since it fixes the host's size. For the static host of 430 × 303
  // and the point (600, 500), the window goes to x = 600 - 215 = 385 and y = 500 - 303 - 3 = 194.
  host->move(point.x() - host->width() / 2, point.y() - host->height() - kAbovePoint);
  host->update();
  host->show();
  Zuz::UIUtil::SetNativeWindowTopMost(host, true);
}

void CUIClassBeginMarqueeTipsControllerForTeacher::updateUi() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host, "rootWnd")) return;
  // Clearing everything first leaves the movie and label pointers null, which the checks below
  // expect before they build new ones.
  deleteLaber();
  if (m_bStaticTips) {
    if (ZUZ_CHECK_AS(AssertCheck, !m_gifStatic, "!m_gifStatic")) m_gifStatic = new QMovie(kStaticGif, {}, this);
    if (!m_pTipsStaticGifLable && m_widgetContainer) {
      m_pTipsStaticGifLable = new QLabel(m_widgetContainer);
      m_pTipsStaticGifLable->setFixedSize(kAnimationSize);
      m_pTipsStaticGifLable->setMovie(m_gifStatic);
      AddToLayout(m_pTipsStaticGifLable);
    }
    if (!m_pTipsStaticTextLable && m_widgetContainer) {
      m_pTipsStaticTextLable = new QLabel(
          "满屏水印设置后，对全体网页版学员马上生效；桌面客户端在 4.0.2 或以上的版本生效；移动 App 在 7.2.2 "
          "或以上版本生效。",
          m_widgetContainer);
      m_pTipsStaticTextLable->setFixedHeight(kNoteHeight);
      m_pTipsStaticTextLable->setWordWrap(true);
      m_pTipsStaticTextLable->setStyleSheet("font-size:12px;line-height:18px;color:#666666");
      AddToLayout(m_pTipsStaticTextLable);
    }
    if (!ZUZ_CHECK_POINTER(m_gifStatic) || !ZUZ_CHECK_POINTER(m_pTipsStaticGifLable) ||
        !ZUZ_CHECK_POINTER(m_widgetContainer))
      return;
    m_gifStatic->start();
    ZUZ_INFO("设置显示tips:{} ", "满屏");
    // Frames are stretched to the label's fixed size, whatever size the picture file has.
    m_pTipsStaticGifLable->setScaledContents(true);
    if (m_layout) {
      // The side margins leave 426 - 48 = 378, the width of the animation. In height, 20 + 211 + 4
      // + 36 + 12 = 283 of the 300 rows are taken, which leaves space for the arrow.
      m_layout->setContentsMargins(24, 20, 24, 12);
      m_layout->setSpacing(4);
    }
    m_widgetContainer->setFixedSize(kStaticContainer);
    host->setFixedSize(kStaticHost);
    return;
  }
  if (ZUZ_CHECK_AS(AssertCheck, !m_gifDynamic, "!m_gifDynamic")) m_gifDynamic = new QMovie(kDynamicGif, {}, this);
  if (!m_pTipsDynamicGifLable && m_widgetContainer) {
    m_pTipsDynamicGifLable = new QLabel(m_widgetContainer);
    m_pTipsDynamicGifLable->setFixedSize(kAnimationSize);
    AddToLayout(m_pTipsDynamicGifLable);
  }
  if (m_pTipsStaticTextLable) m_pTipsStaticTextLable->deleteLater();
  m_pTipsStaticTextLable = nullptr;
  if (!ZUZ_CHECK_POINTER(m_gifDynamic) || !ZUZ_CHECK_POINTER(m_pTipsDynamicGifLable) ||
      !ZUZ_CHECK_POINTER(m_widgetContainer))
    return;
  m_pTipsDynamicGifLable->setMovie(m_gifDynamic);
  m_gifDynamic->start();
  ZUZ_INFO("设置显示tips:{} ", "paomad");
  m_pTipsDynamicGifLable->setScaledContents(true);
  if (m_layout) {
    // There is no note here, so 24 + 211 + 24 = 259 rows fit into the 270 of the container.
    m_layout->setContentsMargins(24, 24, 24, 24);
    m_layout->setSpacing(0);
  }
  m_widgetContainer->setFixedSize(kDynamicContainer);
  host->setFixedSize(kDynamicHost);
}

// Empties the bubble. deleteLater removes the objects once control returns to the event loop, but
// the pointers are cleared at once, so updateUi can build replacements straight away.
void CUIClassBeginMarqueeTipsControllerForTeacher::deleteLaber() {
  const auto stop = [](QPointer<QMovie>& movie) {
    if (!movie) return;
    movie->stop();
    movie->deleteLater();
    movie = nullptr;
  };
  const auto drop = [](QPointer<QLabel>& label) {
    if (label) label->deleteLater();
    label = nullptr;
  };
  stop(m_gifDynamic);
  drop(m_pTipsDynamicGifLable);
  stop(m_gifStatic);
  drop(m_pTipsStaticGifLable);
  drop(m_pTipsStaticTextLable);
}
