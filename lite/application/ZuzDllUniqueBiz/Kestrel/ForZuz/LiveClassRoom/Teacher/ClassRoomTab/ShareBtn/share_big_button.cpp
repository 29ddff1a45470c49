/*
 * Paints the face of a host widget from the widget's dynamic properties. The picture is loaded
 * once, before the host first shows, and brought to the screen's scale; the two texts are read
 * again at each paint. So a changed text appears with the next repaint, while a changed picture
 * path has no effect after loading. The painting hangs on an event filter that is installed last,
 * when the picture is ready.
 */
#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"

namespace {

constexpr int kIconLogical = 60;
constexpr int kIconTop = 40;
constexpr int kCaptionTop = 120;
constexpr int kExplanationTop = 152;
constexpr int kExplanationInset = 30;
constexpr int kCardInset = 2;
const QColor kCard(239, 239, 239);
const QColor kExplanationIdle(102, 102, 102);

}  // namespace

// A card of a sharing tab: a picture, a caption and an explanation drawn from the button's "btnIcon", "mainText" and
// "subText". What a click does belongs to the page that owns the button. Main thread.
class CUIClassShareBigBtnControllerForTeacher : public CUIClassControllerBase,
                                                public IUIClassShareBigBtnControllerForTeacher {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameWillFirstShow(QWidget* host) override;

 private:
  bool Paint(QObject* watched, QEvent* event);

  // Null when there is no path or the picture can't be loaded; Paint then leaves the picture out
  // and still draws the texts.
  QPixmap m_icon;
};

ZUZ_REGISTER_CONTROLLER(CUIClassShareBigBtnControllerForTeacher, IUIClassShareBigBtnControllerForTeacher);

void CUIClassShareBigBtnControllerForTeacher::OnHostFrameWillFirstShow(QWidget* host) {
  const QString path = host ? host->property("btnIcon").toString() : QString();
  if (ZUZ_CHECK_AS(AssertCheck, !path.isEmpty(), "0")) {
    m_icon.load(path);
    ZUZ_CHECK_AS(AssertCheck, !m_icon.isNull(), "!m_icon.isNull()");
    const double scale = Zuz::UIUtil::GetDPIScaleValue(host);
    // In device pixels: at a scale of 1.5 the side is 60 * 1.5 = 90.
    const int side = static_cast<int>(std::lround(kIconLogical * scale));
    // An SVG loads at its own size; the card wants it sharp at the screen's scale.
    if (!m_icon.isNull() && m_icon.size() != QSize(side, side)) {
      QPixmap sized(QIcon(path).pixmap(side, side));
      // QIcon may return another size than asked, for instance when a bitmap is smaller, so the
      // loaded picture is then stretched to the exact side.
      if (sized.size() != QSize(side, side))
        sized = m_icon.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      m_icon = sized;
      // Makes the enlarged picture take its logical size again: 90 pixels at a ratio of 1.5 are
      // drawn 60 wide.
      m_icon.setDevicePixelRatio(scale);
    }
  }
  m_eventFilter.InstallEventFilter(host, [this](QObject* watched, QEvent* event) { return Paint(watched, event); });
}

// Returns false for each event, painted or not, which in Qt's convention lets the event go on to
// the widget.
bool CUIClassShareBigBtnControllerForTeacher::Paint(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Paint) return false;
  if (!ZUZ_CHECK_AS(AssertCheck, GetHostControl(), "GetHostControl()")) return false;
  auto* button = qobject_cast<QWidget*>(watched);
  if (!ZUZ_CHECK_AS(AssertCheck, button, "pPaintEvt && pWidget")) return false;
  const QRect area = static_cast<QPaintEvent*>(event)->rect();

  QPainter painter(button);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kCard);
  // The inset counts on both sides: a button 200 wide gets a card of 196.
  painter.drawRoundedRect(
      QRect(kCardInset, kCardInset, button->width() - 2 * kCardInset, button->height() - 2 * kCardInset), 2, 2);
  const QString caption = button->property("mainText").toString();
  const QString explanation = button->property("subText").toString();
  if (!m_icon.isNull()) painter.drawPixmap((area.width() - kIconLogical) / 2, kIconTop, m_icon);

  if (ZUZ_CHECK_AS(AssertCheck, !caption.isEmpty(), "0")) {
    painter.setPen(Qt::black);
    QFont font(Zuz::UIUtil::Font::s_DefaultFontFamily);
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    // Subtracting area.y() cancels the rectangle's own top, so the caption starts at 120 in the
    // widget's coordinates.
    painter.drawText(area.adjusted(0, kCaptionTop - area.y(), 0, 0), Qt::AlignHCenter | Qt::AlignTop, caption);
  }
  if (ZUZ_CHECK_AS(AssertCheck, !explanation.isEmpty(), "0")) {
    // A disabled card keeps the grey explanation even under the mouse.
    const bool lit = button->isEnabled() && button->underMouse();
    painter.setPen(lit ? QColor(Qt::black) : kExplanationIdle);
    QFont font(Zuz::UIUtil::Font::s_DefaultFontFamily);
    font.setPixelSize(12);
    painter.setFont(font);
    // Narrowed by 30 on each side; the text wraps inside this box.
    const QRect box(area.x() + kExplanationInset, area.y() + kExplanationTop, area.width() - 2 * kExplanationInset,
                    area.height() - kExplanationTop);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, explanation);
  }
  painter.restore();
  return false;
}
