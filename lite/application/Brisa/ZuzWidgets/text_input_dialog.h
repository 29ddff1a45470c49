#pragma once

#include <utility>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"

class QLineEdit;

// Asks for one line of text. Features use Zuz::UIUtil::ShowTextInputDialog.
class CZuzTextInputDialog : public CZuzRootWindowWidget {
  Q_OBJECT

 public:
  explicit CZuzTextInputDialog(QWidget* parent = nullptr);

  void SetTitle(const QString& title) { setWindowTitle(title); }
  void SetLabelText(const QString& text) { m_labelText->setText(text); }
  void SetDefaultTextValue(const QString& text);
  void SetWindowSize(const QSize& size) { resize(size); }

  // Runs a nested event loop. Returns the text and whether the user accepted it.
  std::pair<QString, bool> ShowTextInputDialog();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLayout* BuildButtonRow();

  QLabel* m_labelText = nullptr;
  QLineEdit* m_lineeditText = nullptr;
};
