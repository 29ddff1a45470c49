#include "lite/application/Brisa/util/ui/behaviours/auto_show.h"

#include <QAbstractButton>
#include <QEvent>
#include <algorithm>
#include <vector>

#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::UIUtil::AutoShow {
namespace {

std::vector<QPointer<QWidget>> g_shownWidgets;

class CMouseEnterLeaveEvtFilter : public QObject {
 public:
  CMouseEnterLeaveEvtFilter(QWidget* button, QWidget* widget, ShowCondiction condition, Callback callback)
      : QObject(button), m_button(button), m_widget(widget), m_condition(condition), m_callback(std::move(callback)) {}

  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter) {
      OnEnter();
    } else if (type == QEvent::Leave && m_condition == ShowOnHover) {
      SetShown(false);
    } else if (type == QEvent::MouseButtonPress && m_button->isEnabled()) {
      if (m_condition == ShowOnPress || m_condition == ShowOnPressOrEnter) SetShown(true);
    } else if (type == QEvent::Show || type == QEvent::Hide) {
      const bool tied = m_condition == ShowWithButton || m_condition == ShowWithoutButton;
      if (tied) SetShown((type == QEvent::Show) == (m_condition == ShowWithButton));
    }
    return false;
  }

 private:
  void OnEnter() {
    if (m_condition == NotifyOnEnter) return Notify(!m_button->isEnabled());
    if (!m_button->isEnabled()) return;
    if (m_condition == HideOnEnter) return SetShown(false);
    if (m_condition != ShowOnHover && m_condition != ShowOnEnter && m_condition != ShowOnPressOrEnter)
      return Notify(false);
    for (const auto widgets = g_shownWidgets; const auto& other : widgets) {
      if (other && other != m_widget && other->isVisible()) other->hide();
    }
    SetShown(true);
  }

  void SetShown(bool shown) {
    if (ZUZ_CHECK_AS(SafePointerCheck, m_widget, "ptrShowWidget")) m_widget->setVisible(shown);
    Notify(shown);
  }

  void Notify(bool flag) const {
    if (m_callback.IsCallable()) m_callback(m_button, m_widget, flag);
  }

  QWidget* const m_button;
  const QPointer<QWidget> m_widget;
  const ShowCondiction m_condition;
  const Callback m_callback;
};

}  // namespace

void ShowWhen(QWidget* ptrButton, QWidget* showWidget, ShowCondiction condition, Callback callback) {
  if (condition != NotifyOnEnter) ZUZ_REQUIRE(ptrButton && showWidget);
  ZUZ_REQUIRE(ptrButton);
  ptrButton->installEventFilter(new CMouseEnterLeaveEvtFilter(ptrButton, showWidget, condition, std::move(callback)));
  if (!showWidget) return;
  std::erase_if(g_shownWidgets, [&](const auto& known) { return !known || known == showWidget; });
  g_shownWidgets.emplace_back(showWidget);
  const std::string debugTag = zuzSprintfSafeFmt("__UIUtil_ShowWhen_{}", ptrButton).toStdString();
  ZUZ_CHECK(showWidget->property(debugTag.c_str()).toBool() == false);
  showWidget->setProperty(debugTag.c_str(), true);
}

}  // namespace Zuz::UIUtil::AutoShow

namespace Zuz::UIUtil::AutoSync {
namespace {

class CAutoShowEvtFilter : public QObject {
 public:
  CAutoShowEvtFilter(QAbstractButton* button, QWidget* widget, Callback callback)
      : QObject(button), m_button(button), m_widget(widget), m_callback(std::move(callback)) {}

  void onButtonCheckStateChange(bool checked) {
    Follow(checked, [&] { m_widget->setVisible(checked); });
  }

  bool eventFilter(QObject*, QEvent* event) override {
    const bool shown = event->type() == QEvent::Show;
    if (shown || event->type() == QEvent::Hide) Follow(shown, [&] { m_button->setChecked(shown); });
    return false;
  }

 private:
  void Follow(bool shown, const std::function<void()>& changeOtherSide) {
    if (m_busy || !m_widget) return;
    const QPointer self(this);
    m_busy = true;
    changeOtherSide();
    if (self && m_callback.IsCallable()) m_callback(m_button, m_widget, shown);
    if (self) m_busy = false;
  }

  QAbstractButton* const m_button;
  const QPointer<QWidget> m_widget;
  const Callback m_callback;
  bool m_busy = false;  // Keeps the two directions from echoing each other.
};

}  // namespace

void SyncWith(QAbstractButton* button, QWidget* showHide, SyncState state, Callback callback) {
  ZUZ_REQUIRE(button && showHide);
  const std::string debugTag = zuzSprintfSafeFmt("__UIUtil_SyncWith_{}", button).toStdString();
  ZUZ_CHECK(button->property(debugTag.c_str()).toBool() == false);
  button->setProperty(debugTag.c_str(), true);
  if (state != SyncBoth) return;
  auto* filter = new CAutoShowEvtFilter(button, showHide, std::move(callback));
  QObject::connect(button, &QAbstractButton::toggled, filter, &CAutoShowEvtFilter::onButtonCheckStateChange);
  showHide->installEventFilter(filter);
}

}  // namespace Zuz::UIUtil::AutoSync
