#pragma once

#include <QPointer>
#include <QWidgetAction>

class QMenu;
class QRadioButton;
class QVBoxLayout;

// An entry of the member manager's menus: a title, a grey description under it and a radio mark, whose background
// follows the checked state and the pointer. The owner may add widgets to the content layout and change the root's
// size; the menu lays itself out again after each choice. Main thread.
class CMemberManagerMenuAction : public QWidgetAction {
 public:
  CMemberManagerMenuAction(const QString& title, const QString& description, QMenu* menu);

  // Follows the checked state.
  void trigger();
  void SetBkgHighlight(bool highlight);
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPointer<QWidget> m_pRootWidget;
  QPointer<QVBoxLayout> m_pContentLayout;

 private:
  QPointer<QRadioButton> m_btn;
};
