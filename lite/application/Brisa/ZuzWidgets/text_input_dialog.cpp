#include "lite/application/Brisa/ZuzWidgets/text_input_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "lite/application/Brisa/util/core/app_type.h"

namespace {
constexpr QMargins kMargins(20, 0, 10, 10);
constexpr int kSpacing = 6;
}  // namespace

CZuzTextInputDialog::CZuzTextInputDialog(QWidget* parent) : CZuzRootWindowWidget(parent) {
  m_labelText = new QLabel(this);
  m_labelText->setObjectName("labelText");
  m_lineeditText = new QLineEdit(this);
  m_lineeditText->setObjectName("lineeditText");
  m_lineeditText->installEventFilter(this);

  auto* inputRow = new QHBoxLayout;
  inputRow->setSpacing(kSpacing);
  inputRow->addWidget(m_labelText);
  inputRow->addWidget(m_lineeditText);

  auto* column = new QVBoxLayout;
  column->setContentsMargins(kMargins);
  mainLayout()->addLayout(column);
  column->addStretch();
  column->addLayout(inputRow);
  column->addStretch();
  column->addLayout(BuildButtonRow());

  for (const char* button : {"showMaxButton", "showMinButton", "showFullScreenButton"}) setProperty(button, false);
  onLoaded({});  // Reads and applies them.
}

QLayout* CZuzTextInputDialog::BuildButtonRow() {
  auto* ok = new QPushButton(tr("确认"), this);
  auto* cancel = new QPushButton(tr("取消"), this);
  if (Zuz::Core::IsAppForZuz()) {
    ok->setObjectName("buttonOk ZuzSmallBtn");
    cancel->setObjectName("buttonCancel ZuzSmallBtn");
  }
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* row = new QHBoxLayout;
  row->setSpacing(kSpacing);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

void CZuzTextInputDialog::SetDefaultTextValue(const QString& text) { m_lineeditText->setText(text); }

std::pair<QString, bool> CZuzTextInputDialog::ShowTextInputDialog() {
  m_lineeditText->setFocus(Qt::OtherFocusReason);
  setWindowModality(Qt::WindowModal);
  const QPointer self(this);  // The parent may die during the loop.
  const bool accepted = exec() == Accepted;
  if (!self) return {};
  return {m_lineeditText->text(), accepted};
}

bool CZuzTextInputDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_lineeditText) return CZuzRootWindowWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter) accept();
  return false;
}
