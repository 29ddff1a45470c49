// The title's text, the styles and the layout pass.

#include <QTextDocument>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kFrameMargin = 2;
constexpr int kMaximizedInset = 5;
constexpr int kCornerBoxWidth = 100;

constexpr int kSmallTitleHeight = 20;
constexpr int kSmallLabelHeight = 18;
constexpr int kTallTitleHeight = 70;
constexpr int kTallRightMargin = 17;
constexpr int kBigFontSize = 23;
constexpr QPoint kBigLabelPosition(20, 10);

// On a phone or pad, shorter titles are never elided.
constexpr int kLongMobileTitle = 21;

QList<QWidget*> WidgetsOf(std::initializer_list<const QLayout*> layouts) {
  QList<QWidget*> widgets;
  for (const QLayout* layout : layouts) {
    for (int i = 0; layout && i < layout->count(); ++i) {
      if (QWidget* widget = layout->itemAt(i)->widget()) widgets.append(widget);
    }
  }
  return widgets;
}

}  // namespace

void CZuzRootWindowWidget::SetRootWinTitleHeight(int height) {
  m_titleHeight = height;
  if (!ZUZ_CHECK_POINTER(m_TopNCAreaParent)) return;
  m_TopNCAreaParent->setFixedHeight(height);
  m_TopNCAreaParent->setVisible(height > 0);
}

void CZuzRootWindowWidget::SetRootWinTitleElidedText(const QString& text) {
  if (!m_titleLabel) return;
  // The change of title calls back with the same text.
  if (windowTitle() != text) return setWindowTitle(text);

  const bool whole = text.isEmpty() || Qt::mightBeRichText(text) || (!IsDesktop() && text.size() < kLongMobileTitle);
  m_titleLabel->setText(whole ? text : m_titleLabel->fontMetrics().elidedText(text, Qt::ElideRight, RoomForTitle()));
  m_titleLabel->setToolTip(text);
}

int CZuzRootWindowWidget::RoomForTitle() const {
  if (!IsDesktop()) return m_titleLabel->width();
  int room = width();
  if (ZUZ_CHECK_POINTER(m_titleLayout)) {
    room -= m_titleLayout->contentsMargins().left() + m_titleLayout->contentsMargins().right();
  }
  for (const QWidget* widget : WidgetsOf({m_titleLayout, m_titleSubLayout1, m_titleSubLayout2, m_titleSubLayout3})) {
    if (widget != m_titleLabel) room -= widget->width();
  }
  return std::min(room, m_titleLabel->maximumWidth());
}

bool CZuzRootWindowWidget::IsInMyLayoutButNotInMainLayout(QWidget* widget) const {
  return WidgetsOf({m_extraTopLayout, m_titleLayout, m_titleSubLayout1, m_titleSubLayout2, m_titleSubLayout3})
      .contains(widget);
}

QMargins CZuzRootWindowWidget::GetRootWinContentMargin() const {
  if (!ZUZ_CHECK_POINTER(m_mainLayout)) return {};
  const int band = m_extraTopLayout ? m_extraTopLayout->geometry().height() : 0;
  return m_mainLayout->contentsMargins() + QMargins(0, band, 0, 0);
}

void CZuzRootWindowWidget::SetRootWinStyle(ZuzRootWinStyle style, int extraHeight) {
  if (m_rootWinStyle == RootWinStyle_SmallTitle && style != RootWinStyle_SmallTitle) {
    SetRootWinTitleHeight(kTitleHeight);
    ResizeSystemButtons(kButtonSize);
  }
  // A big title's label is as wide as the window. In the layout it would push the buttons out.
  if (m_rootWinStyle == RootWinStyle_BigTitle && m_titleLabel) m_titleLabel->setFixedWidth(QWIDGETSIZE_MAX);
  m_rootWinStyle = style;
  m_titleHeight = kTitleHeight;

  switch (style) {
    case RootWinStyle_BigTitle:
      if (m_titleLayout && m_titleLabel) m_titleLayout->removeWidget(m_titleLabel);
      ApplyBigTitle();
      break;
    case RootWinStyle_SmallTitle:
      SetRootWinTitleHeight(kSmallTitleHeight);
      if (ZUZ_CHECK_POINTER(m_titleLabel)) m_titleLabel->setFixedHeight(kSmallLabelHeight);
      ResizeSystemButtons({kSmallTitleHeight, kSmallTitleHeight});
      break;
    case RootWinStyle_NormalTitle:
      ApplyNormalTitle();
      break;
    case RootWinStyle_CornerButtons:
    case RootWinStyle_CornerClose:
      HideIconAndTitle();
      break;
    case RootWinStyle_NoTitle:
      SetRootWinTitleHeight(0);
      if (ZUZ_CHECK_POINTER(m_titleLabel)) m_titleLabel->hide();
      break;
    case RootWinStyle_BigTitleWithBand:
      if (!m_extraTopLayout) AddExtraTopBand(extraHeight);
      ApplyBigTitle();
      break;
    case RootWinStyle_TallCornerButtons:
      if (ZUZ_CHECK_POINTER(m_titleLayout))
        m_titleLayout->setContentsMargins(s_isForD12 ? 10 : 8, 0, kTallRightMargin, 0);
      HideIconAndTitle();
      m_titleHeight = kTallTitleHeight;
      break;
  }
  UpdateWinLayoutPos();
}

void CZuzRootWindowWidget::ApplyBigTitle() {
  if (!ZUZ_CHECK_POINTER(m_titleLabel)) return;
  SetTitleFontSize(kBigFontSize);
  m_titleLabel->move(kBigLabelPosition);
  if (ZUZ_CHECK_POINTER(m_titleLayout)) m_titleLabel->setFixedWidth(m_titleLayout->sizeHint().width());
}

void CZuzRootWindowWidget::ApplyNormalTitle() {
  if (ZUZ_CHECK_POINTER(m_iconLable)) m_iconLable->setVisible(s_isForD12);
  if (!ZUZ_CHECK_POINTER(m_titleLabel)) return;
  SetTitleFontSize(s_isForD12 ? 13 : 12);
  if (ZUZ_CHECK_POINTER(m_titleLayout)) m_titleLayout->insertWidget(1, m_titleLabel);
  m_titleLabel->show();
}

void CZuzRootWindowWidget::AddExtraTopBand(int height) {
  if (!ZUZ_CHECK_POINTER(m_mainLayout)) return;
  auto* strut = new QWidget(this);
  strut->setObjectName("expendVeryBigTitled");
  strut->setFixedSize(1, height);
  m_extraTopLayout = new QHBoxLayout;
  m_extraTopLayout->setContentsMargins(0, 0, 0, 0);
  m_extraTopLayout->addWidget(strut);
  m_mainLayout->insertLayout(0, m_extraTopLayout);
  if (m_titleLabel) m_titleLabel->setFixedWidth(0);
}

void CZuzRootWindowWidget::HideIconAndTitle() {
  if (ZUZ_CHECK_POINTER(m_iconLable)) m_iconLable->hide();
  if (ZUZ_CHECK_POINTER(m_titleLabel)) m_titleLabel->hide();
}

void CZuzRootWindowWidget::SetTitleFontSize(int pixels) {
  QFont font = m_titleLabel->font();
  font.setPixelSize(pixels);
  m_titleLabel->setFont(font);
}

void CZuzRootWindowWidget::UpdateWinLayoutPos() {
  const int inset = windowState() == Qt::WindowMaximized ? kMaximizedInset : 0;
  const int edge = kFrameMargin + inset;
  QRect bar(edge, edge, width() - 2 * edge, m_titleHeight);
  const QRect corner(width() - kFrameMargin - kCornerBoxWidth, kFrameMargin, kCornerBoxWidth, m_titleHeight);

  int aboveContent = 0;
  switch (m_rootWinStyle) {
    case RootWinStyle_BigTitle:
      if (ZUZ_CHECK_POINTER(m_titleLabel)) m_titleLabel->setFixedWidth(std::max(0, width() - 2 * kFrameMargin));
      bar.setHeight(m_titleHeight + (s_isForD12 ? 20 : 15));
      [[fallthrough]];
    case RootWinStyle_SmallTitle:
    case RootWinStyle_NormalTitle:
    case RootWinStyle_BigTitleWithBand:
      PlaceTitleArea(bar);
      aboveContent = inset + bar.height();
      break;
    case RootWinStyle_CornerClose:
      HideMinAndMaxButton(false);
      PlaceTitleArea(corner);
      break;
    case RootWinStyle_TallCornerButtons:
      HideMaxButton(true, false);
      [[fallthrough]];
    case RootWinStyle_CornerButtons:
      PlaceTitleArea(corner);
      break;
    case RootWinStyle_NoTitle:
      SetRootWinTitleHeight(0);
      break;
    default:
      ZUZ_FAULT();
      aboveContent = m_titleHeight;
  }

  const int margin = m_nowIsDockingToHost || windowState() == Qt::WindowFullScreen ? 0 : kFrameMargin;
  if (ZUZ_CHECK_POINTER(m_mainLayout)) m_mainLayout->setContentsMargins(margin, margin + aboveContent, margin, margin);
  if (m_TopNCAreaParent && m_rootWinStyle != RootWinStyle_NoTitle) m_TopNCAreaParent->show();
}

void CZuzRootWindowWidget::PlaceTitleArea(const QRect& geometry) {
  if (!ZUZ_CHECK_POINTER(m_TopNCAreaParent)) return;
  m_TopNCAreaParent->move(geometry.topLeft());
  m_TopNCAreaParent->setFixedSize(geometry.size().expandedTo({0, 0}));
  m_TopNCAreaParent->raise();
}
