#include "lite/application/Brisa/util/tips/bubble_tips.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/ui/behaviours/translucency.h"
#include "lite/application/Brisa/util/ui/widgets/text.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using enum CShowBubbleTips::ArrowFlag;

constexpr int kFollowMs = 100;
constexpr int kOuterMargin = 8;  // Room for the arrow and the shadow.
constexpr QMargins kInnerMargins(8, 10, 8, 10);
constexpr int kSpacing = 5;
constexpr int kSlack = 2;
constexpr int kLeastContentHeight = 20;
constexpr int kFontPixels = 12;
constexpr int kBrightSum = 380;
constexpr int kCornerRadius = 2;
constexpr QSize kImageSize(18, 18);
constexpr QSize kCloseButtonSize(10, 10);
constexpr int kArrowWidth = 10;
constexpr int kArrowLength = 5;
constexpr int kArrowInset = 20;

// `offset` is where the arrow begins along the top or bottom edge.
QPolygon Arrow(QSize size, int side, int offset) {
  const QRect body = QRect({0, 0}, size).adjusted(kOuterMargin, kOuterMargin, 1 - kOuterMargin, 1 - kOuterMargin);
  const int half = kArrowWidth / 2;
  const int outward = side == kAbove || side == kLeft ? kArrowLength : -kArrowLength;
  if (side == kAbove || side == kBelow) {
    const int y = side == kAbove ? body.bottom() : body.top();
    return QPolygon({{offset, y}, {offset + kArrowWidth, y}, {offset + half, y + outward}});
  }
  const int x = side == kLeft ? body.right() : body.left();
  const int y = size.height() / 2;
  return QPolygon({{x + outward, y}, {x, y - half}, {x, y + half}});
}

void UseColor(QPainter& painter, const QColor& color) {
  painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(color);
}

}  // namespace

CShowBubbleTips::CShowBubbleTips(const QString& text, const QColor& color, int autoCloseMs, int arrowFlags,
                                 QWidget* target, bool closeButton)
    : QWidget(target, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_color(color),
      m_arrowFlags(arrowFlags),
      m_pTargetWidget(target) {
  setAttribute(Qt::WA_StyledBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  Zuz::UIUtil::MakeWindowTranslucent(this);
  setAttribute(Qt::WA_ShowWithoutActivating);
  BuildBody(text, closeButton);
  UpdateUI();

  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(kOuterMargin);
  shadow->setColor(Qt::black);
  shadow->setOffset(0);
  setGraphicsEffect(shadow);

  if (autoCloseMs != 0) QTimer::singleShot(autoCloseMs, this, &CShowBubbleTips::OnCloseBtnClicked);
  BaseLib::Base::SetTimerWithoutErase(this, kFollowMs, [this] { OnWinodowPosTimer(); });
}

void CShowBubbleTips::BuildBody(const QString& text, bool closeButton) {
  auto* body = new QWidget(this);
  body->setStyleSheet(zuzSprintfSafeFmt("background-color:rgb({}, {}, {});border-radius: 2px;", m_color.red(),
                                        m_color.green(), m_color.blue()));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(QMargins() + kOuterMargin);
  outer->addWidget(body);
  m_row = new QHBoxLayout(body);
  m_row->setContentsMargins(kInnerMargins);
  m_row->setSpacing(kSpacing);

  const bool bright = m_color.red() + m_color.green() + m_color.blue() > kBrightSum;
  m_pTextLab = new QLabel(text, body);
  m_pTextLab->setStyleSheet(bright ? "color:#000;" : "color:#FFF;");
  QFont font = m_pTextLab->font();
  font.setFamily(Zuz::UIUtil::Font::s_DefaultFontFamily);
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setPixelSize(kFontPixels);
  m_pTextLab->setFont(font);
  m_pTextLab->installEventFilter(this);
  m_row->addWidget(m_pTextLab);
  m_row->addStretch();

  if (!closeButton) return;
  m_closeBtn = new QPushButton(body);
  m_closeBtn->setStyleSheet(
      zuzSprintfSafeFmt(".QPushButton {{ qproperty-icon: url(:res/pic/AppStyle/{}StyleRes/win_sysbtn_close.svg); }}",
                        bright ? "Default" : "Dark"));
  m_closeBtn->setFixedSize(kCloseButtonSize);
  m_closeBtn->setIconSize(kCloseButtonSize);
  m_row->addWidget(m_closeBtn, 0, Qt::AlignRight | Qt::AlignVCenter);
  connect(m_closeBtn, &QPushButton::clicked, this, &CShowBubbleTips::OnCloseBtnClicked);
}

void CShowBubbleTips::UpdateUI() {
  QSize content = m_pTextLab->sizeHint().expandedTo({0, kLeastContentHeight});
  if (m_imageLabel) content.rwidth() += kImageSize.width() + kSpacing;
  if (m_closeBtn && !m_closeBtn->isHidden()) content.rwidth() += kCloseButtonSize.width() + kSpacing;
  setFixedSize(content.grownBy(kInnerMargins + kOuterMargin) + QSize(kSlack, 0));
}

int CShowBubbleTips::Side() const {
  for (const int side : {kAbove, kBelow, kLeft, kRight}) {
    if (m_arrowFlags & side) return side;
  }
  ZUZ_FAULT();
  return 0;
}

int CShowBubbleTips::ArrowOffset() const { return m_arrowFlags & kCentred ? (width() - kArrowWidth) / 2 : kArrowInset; }

bool CShowBubbleTips::OverhangsRight() const { return x() + width() > screen()->virtualSize().width(); }

bool CShowBubbleTips::IsCanShow() const {
  return !(x() < 0 && (m_arrowFlags & kLeft)) && !(OverhangsRight() && (m_arrowFlags & kRight));
}

void CShowBubbleTips::MovetTo(QWidget* pTargetWidget, int gap) {
  ZUZ_REQUIRE(pTargetWidget);
  m_pTargetWidget = pTargetWidget;
  const int side = Side();
  if (side == 0) return;
  const QRect target(pTargetWidget->mapToGlobal({0, 0}), pTargetWidget->size());

  if (side == kAbove || side == kBelow) {
    const int toArrowTip = m_arrowFlags & kCentred ? width() / 2 : kArrowInset + kArrowWidth / 2;
    const int top = side == kAbove ? target.y() - height() : target.y() + target.height();
    return move(target.x() + target.width() / 2 - toArrowTip, top - gap);
  }
  // Judged by where the last step has put it.
  if (!IsCanShow()) m_arrowFlags = side == kLeft ? kRight : kLeft;
  const int left = m_arrowFlags & kLeft ? target.x() - width() - gap : target.x() + target.width() + gap;
  move(left, target.y() + target.height() / 2 - height() / 2);
  if (Side() != side) update();
}

void CShowBubbleTips::ShowCloseBtn(bool show) {
  if (ZUZ_CHECK_POINTER(m_closeBtn)) m_closeBtn->setVisible(show);
  UpdateUI();
}

void CShowBubbleTips::SetText(const QString& text) {
  m_pTextLab->setText(text);
  UpdateUI();
}

QString CShowBubbleTips::GetText() const { return m_pTextLab->text(); }

QLabel& CShowBubbleTips::ClearedImageLabel() {
  if (!m_imageLabel) {
    m_imageLabel = new QLabel(this);
    m_imageLabel->setFixedSize(kImageSize);
    m_row->insertWidget(0, m_imageLabel);
    UpdateUI();
  }
  m_imageLabel->clear();
  m_imageFile.clear();
  return *m_imageLabel;
}

void CShowBubbleTips::SetImage(const QPixmap& image) { ClearedImageLabel().setPixmap(image); }

void CShowBubbleTips::SetImage(const QString& file, const QString& format, bool force) {
  if (file == m_imageFile && !force) return;
  if (!Zuz::Misc::IsFileExist(file)) return ZUZ_FAULT();
  QLabel& label = ClearedImageLabel();
  delete m_movie;
  m_movie = new QMovie(file, format.toUtf8(), &label);
  m_imageFile = file;
  label.setMovie(m_movie);
  m_movie->start();
}

bool CShowBubbleTips::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pTextLab && event->type() == QEvent::MouseButtonPress) emit TipsClicked();
  return false;
}

void CShowBubbleTips::OnCloseBtnClicked() {
  const QPointer self(this);
  emit CloseBtnClicked();
  if (self) close();
}

void CShowBubbleTips::OnWinodowPosTimer() {
  ZUZ_REQUIRE(m_pTargetWidget);
  MovetTo(m_pTargetWidget, kGap);
  if (m_followsVisibility) setVisible(m_pTargetWidget->isVisible());
}

void CShowBubbleTips::paintEvent(QPaintEvent*) {
  const int side = Side();
  if (side == 0) return;
  QPainter painter(this);
  UseColor(painter, m_color);
  painter.drawPolygon(Arrow(size(), side, ArrowOffset()));
}

void CShowMemberTips::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  UseColor(painter, Qt::white);
  painter.drawPolygon(Arrow(size(), m_arrowPosition == arrowBottom ? kAbove : kBelow, (width() - kArrowWidth) / 2));
  painter.drawRoundedRect(rect().adjusted(kOuterMargin, kOuterMargin, -kOuterMargin, -kArrowLength), kCornerRadius,
                          kCornerRadius);
}

namespace Zuz::UIUtil {
namespace {

CShowBubbleTips* NewBubble(QWidget* pTarget, const QString& text, const QColor& color, int autoCloseMs, int arrowFlags,
                           bool closeButton) {
  ZUZ_REQUIRE(pTarget, nullptr);
  auto* bubble = new CShowBubbleTips(text, color, autoCloseMs, arrowFlags, pTarget, closeButton);
  bubble->setObjectName("CShowBubbleTips");
  return bubble;
}

CShowBubbleTips* ShowBubble(CShowBubbleTips* bubble, bool showFirst) {
  if (!bubble) return nullptr;
  if (showFirst) bubble->show();
  bubble->MovetTo(bubble->parentWidget(), CShowBubbleTips::kGap);
  bubble->show();
  return bubble;
}

}  // namespace

QColor DefaultBubbleColor() { return Core::IsAppForD12() ? QColor(255, 208, 51) : QColor(50, 50, 50); }

CShowBubbleTips* ShowBubbleTips(QWidget* target, const QString& text, const QColor& color, int autoCloseMs,
                                int arrowFlags, bool closeButton, bool showFirst) {
  return ShowBubble(NewBubble(target, text, color, autoCloseMs, arrowFlags, closeButton), showFirst);
}

CShowBubbleTips* ShowBubbleTips(QWidget* target, const QString& text, const QPixmap& image, const QColor& color,
                                int autoCloseMs, int arrowFlags, bool closeButton, bool showFirst) {
  CShowBubbleTips* bubble = NewBubble(target, text, color, autoCloseMs, arrowFlags, closeButton);
  if (bubble) bubble->SetImage(image);
  return ShowBubble(bubble, showFirst);
}

CShowBubbleTips* ShowBubbleTips(QWidget* target, const QString& text, const QString& imageFile,
                                const QString& imageFormat, const QColor& color, int autoCloseMs, int arrowFlags,
                                bool closeButton, bool showFirst) {
  CShowBubbleTips* bubble = NewBubble(target, text, color, autoCloseMs, arrowFlags, closeButton);
  if (bubble) bubble->SetImage(imageFile, imageFormat, false);
  return ShowBubble(bubble, showFirst);
}

}  // namespace Zuz::UIUtil
