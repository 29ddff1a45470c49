/*
 * Builds a checkable menu entry out of plain widgets and keeps its look in step with the action's
 * state. Changes of the action arrive through QAction::changed and end in trigger(), which
 * repaints the background and copies the checked state to the radio mark. Pointer movement arrives
 * through the event filter on the root widget and touches the background only. A choice in the
 * menu posts a fresh layout, because the entry's height may have changed meanwhile.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberManager/MemberManagerMenuAction/member_manager_menu_action.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr QSize kEntrySize{250, 50};
constexpr QSize kMarkSize{16, 16};
constexpr char kCheckedColour[] = "#E0E0E0";
constexpr char kHoveredColour[] = "#EFEFEF";
constexpr char kPlainColour[] = "#FFFFFF";

}  // namespace

CMemberManagerMenuAction::CMemberManagerMenuAction(const QString& title, const QString& description, QMenu* menu)
    : QWidgetAction(menu) {
  m_pRootWidget = new QWidget(menu);
  m_pRootWidget->setObjectName("CMemberManagerMenuActionRootWidget");
  m_pRootWidget->setFixedSize(kEntrySize);
  m_pRootWidget->installEventFilter(this);
  auto* row = new QHBoxLayout(m_pRootWidget);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(5);
  m_pContentLayout = new QVBoxLayout;
  m_pContentLayout->setContentsMargins(0, 0, 0, 0);
  m_pContentLayout->setSpacing(6);
  auto* titleLabel = new QLabel(title, m_pRootWidget);
  titleLabel->setObjectName("MemberManagerMenuActionTitle");
  auto* descriptionLabel = new QLabel(description, m_pRootWidget);
  descriptionLabel->setObjectName("MemberManagerMenuActionDiscription");
  m_pContentLayout->addWidget(titleLabel);
  m_pContentLayout->addWidget(descriptionLabel);
  row->addLayout(m_pContentLayout);
  row->addStretch();
  m_btn = new QRadioButton(m_pRootWidget);
  m_btn->setCheckable(true);
  m_btn->setFixedSize(kMarkSize);
  // Clicks pass through the mark to the entry, so the mark cannot toggle by itself and drift from
  // the action's checked state; trigger() alone sets it.
  m_btn->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(m_btn, 0, Qt::AlignRight);

  setDefaultWidget(m_pRootWidget);
  setCheckable(true);
  // changed is also emitted when setChecked() alters the state from code, so marks set without a
  // click are repainted too. This trigger() hides the one of QAction, which is not virtual; a call
  // through a QAction pointer reaches Qt's.
  connect(this, &QAction::changed, this, &CMemberManagerMenuAction::trigger);
  SetBkgHighlight(false);
  if (!ZUZ_CHECK_AS(AssertCheck, menu, "menu")) return;
  // An entry whose height its owner has just changed is laid out anew once the menu has handled the choice.
  connect(menu, &QMenu::triggered, this, [this, guarded = QPointer(menu)] {
    BaseLib::Base::PostDelayInMainThread(this, 0, [guarded] {
      // The menu may be deleted between the choice and this posted call, which the QPointer
      // reveals.
      if (!guarded) return;
      QEvent resize(QEvent::Resize);
      QCoreApplication::sendEvent(guarded, &resize);
      guarded->adjustSize();
    });
  });
}

void CMemberManagerMenuAction::trigger() {
  SetBkgHighlight(isChecked());
  if (ZUZ_CHECK_AS(AssertCheck, m_btn, "m_btn")) m_btn->setChecked(isChecked());
}

void CMemberManagerMenuAction::SetBkgHighlight(bool highlight) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pRootWidget, "m_pRootWidget")) return;
  // The checked colour wins over the hover colour: a checked entry stays #E0E0E0 under the
  // pointer, an unchecked one turns #EFEFEF. Without highlight it is white whatever the state,
  // which is why callers pass isChecked() to restore the resting look.
  const char* colour = !highlight ? kPlainColour : isChecked() ? kCheckedColour : kHoveredColour;
  m_pRootWidget->setStyleSheet(QString("QWidget#CMemberManagerMenuActionRootWidget{background-color:%1}").arg(colour));
}

bool CMemberManagerMenuAction::eventFilter(QObject* watched, QEvent* event) {
  if (!ZUZ_CHECK_AS(AssertCheck, watched == m_pRootWidget, "watched == m_pRootWidget")) return false;
  if (event->type() == QEvent::Enter) SetBkgHighlight(true);
  if (event->type() == QEvent::Leave) SetBkgHighlight(isChecked());
  // The events are only observed; false lets the widget handle them as usual.
  return false;
}
