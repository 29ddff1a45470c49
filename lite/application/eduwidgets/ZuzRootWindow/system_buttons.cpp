#include <QKeyEvent>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr char kMinButtonName[] = "VykZuz_WinSysButton_MinBtn";
constexpr char kCloseButtonName[] = "VykZuz_WinSysButton_CloseBtn";
constexpr QSize kD12ButtonSize(31, 32);

}  // namespace

void CZuzRootWindowWidget::BuildSystemButtons() {
  const auto add = [this](const char* name, const QString& toolTip, void (CZuzRootWindowWidget::*action)()) {
    auto* button = new QToolButton(m_TopNCAreaParent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setFixedSize(s_isForD12 ? kD12ButtonSize : kButtonSize);
    connect(button, &QToolButton::clicked, this, action);
    m_titleLayout->addWidget(button);
    return button;
  };
  m_fullScreenButton = add("VykZuz_WinSysButton_FullScreen", {}, &CZuzRootWindowWidget::onFullscreen);
  m_minButton = add(kMinButtonName, "最小化", &CZuzRootWindowWidget::onMin);
  m_maxButton = add("VykZuz_WinSysButton_MaxBtn", "最大化/还原", &CZuzRootWindowWidget::onMaxOrNormal_onDock);
  m_closeButton = add(kCloseButtonName, "关闭", &CZuzRootWindowWidget::onClose);

  m_fullScreenButton->hide();
  m_maxButton->setCheckable(true);
  m_maxButton->setProperty("NoIconSelectIconEffect", true);
}

void CZuzRootWindowWidget::ResizeSystemButtons(QSize size) {
  if (ZUZ_CHECK_POINTER(m_minButton)) m_minButton->setFixedSize(size);
  if (ZUZ_CHECK_POINTER(m_maxButton)) m_maxButton->setFixedSize(size);
  if (ZUZ_CHECK_POINTER(m_closeButton)) m_closeButton->setFixedSize(size);
}

void CZuzRootWindowWidget::HideMinAndMaxButton(bool mark) {
  if (ZUZ_CHECK_POINTER(m_minButton)) m_minButton->hide();
  HideMaxButton(true, mark);
}

void CZuzRootWindowWidget::HideMaxButton(bool hide, bool mark) {
  if (ZUZ_CHECK_POINTER(m_maxButton)) m_maxButton->setVisible(!hide);
  m_hideMaxBtnMark = mark;
}

void CZuzRootWindowWidget::SetMaxBtnStateAsWindowState() { CheckMaxButton(windowState() == Qt::WindowMaximized); }

void CZuzRootWindowWidget::CheckMaxButton(bool checked) {
  if (!ZUZ_CHECK_POINTER(m_maxButton)) return;
  const QSignalBlocker blocker(m_maxButton);
  m_maxButton->setChecked(checked);
}

void CZuzRootWindowWidget::onMin() {
  if (windowState() != Qt::WindowMinimized) window()->showMinimized();
  emit Signal_OnWindowSysBtnClicked(kMinButtonName);
}

void CZuzRootWindowWidget::onMaxOrNormal_onDock() {
  if (HasDockButton()) return ToggleDock();
  setWindowState(windowState() == Qt::WindowNoState ? Qt::WindowMaximized : Qt::WindowNoState);
}

void CZuzRootWindowWidget::onClose() {
  const QPointer alive(this);
  emit Signal_OnWindowSysBtnClicked(kCloseButtonName);
  if (alive) close();
}

void CZuzRootWindowWidget::setWindowFullScreenMode(bool on) {
  if (!BaseLib::Base::IsCurPlatformType_Windows()) {
    onMaxOrNormal_onDock();
  } else if (on) {
    window()->showFullScreen();
  } else {
    window()->showNormal();
  }
}

// The dialog's own handling is bypassed: neither Escape nor Enter closes a window.
void CZuzRootWindowWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return exitFullscreen();
  QWidget::keyPressEvent(event);
}
