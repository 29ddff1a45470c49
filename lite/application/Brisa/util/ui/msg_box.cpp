#include "lite/application/Brisa/util/ui/msg_box.h"

#include <QApplication>
#include <QScopeGuard>
#include <vector>

#include "lite/application/Brisa/ZuzWidgets/text_input_dialog.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/framework/edubase/base/posting.h"

namespace Zuz::UIUtil {
namespace {

// A window may refuse to close.
constexpr int kMostModalCloses = 49;

std::vector<QPointer<CZuzMsgBoxWidget>> g_vecMsgBox;

QPointer<CZuzMsgBoxWidget> NewBox(unsigned* result, QWidget* parent) {
  std::erase(g_vecMsgBox, nullptr);
  return g_vecMsgBox.emplace_back(new CZuzMsgBoxWidget(result, parent));
}

}  // namespace

QPointer<CZuzMsgBoxWidget> ShowMsgBoxAsync(QWidget* parent, const QString& text, const QString& title, int flags,
                                           MsgBoxCallback callback, bool unique, const QString& button1,
                                           const QString& button2, const QString& button3, int flatButton,
                                           unsigned countDownMs, bool countDownFirst) {
  ZUZ_ASSERT_MAIN_THREAD();
  const QPointer<CZuzMsgBoxWidget> pDlg = NewBox(nullptr, parent);
  pDlg->setCallbackFun(std::move(callback));
  BaseLib::Base::PostDelayInMainThread(parent, 0, [=] {
    ZUZ_REQUIRE(pDlg);
    pDlg->setAttribute(Qt::WA_DeleteOnClose);
    pDlg->ShowMsgBoxDoModel_UnSafe(parent, text, title, flags, unique, button1, button2, button3, flatButton,
                                   countDownMs, countDownFirst);
    if (!pDlg->IsRefusedAsSame()) pDlg->show();
  });
  return pDlg;
}

QPointer<CZuzMsgBoxWidget> ShowMsgBoxWithLinkAsync(QWidget* parent, const QString& text, const QString& title,
                                                   int flags, MsgBoxCallback callback, MsgBoxLinkCallback linkCallback,
                                                   bool unique, const QString& button1, const QString& button2,
                                                   const QString& button3, int flatButton, unsigned countDownMs) {
  const auto box = ShowMsgBoxAsync(parent, text, title, flags, std::move(callback), unique, button1, button2, button3,
                                   flatButton, countDownMs);
  box->setLinkCallbackFun(std::move(linkCallback));
  return box;
}

QPointer<CZuzMsgBoxWidget> ShowMsgBoxWithCheckBoxAsync(QWidget* parent, const QString& text, const QString& title,
                                                       int flags, MsgBoxCheckCallback callback, bool unique,
                                                       const QString& button1, const QString& button2,
                                                       const QString& button3, int flatButton,
                                                       const QString& checkBoxText, unsigned countDownMs) {
  const auto box =
      ShowMsgBoxAsync(parent, text, title, flags, {}, unique, button1, button2, button3, flatButton, countDownMs);
  box->SetCheckButtonText(checkBoxText);
  box->setCallbackFun(std::move(callback));
  return box;
}

// Blocking dialogs are not on the stack, because a parent that dies during the loop deletes them.
CZuzMsgBoxWidget::ZuzMsgBoxID ShowMsgBoxDoModel_UnSafe(QWidget* parent, const QString& text, const QString& title,
                                                       int flags, bool unique, const QString& button1,
                                                       const QString& button2, const QString& button3, int flatButton,
                                                       unsigned countDownMs) {
  unsigned result = 0;
  const QPointer<CZuzMsgBoxWidget> box = NewBox(&result, parent);
  box->ShowMsgBoxDoModel_UnSafe(parent, text, title, flags, unique, button1, button2, button3, flatButton, countDownMs,
                                false);
  if (!box->IsRefusedAsSame()) box->exec();
  delete box.data();
  return static_cast<CZuzMsgBoxWidget::ZuzMsgBoxID>(result);
}

std::pair<QString, bool> ShowTextInputDialog(QWidget* parent, const QString& title, const QString& label,
                                             const QString& defaultText, const QSize& size) {
  const QPointer dialog(new CZuzTextInputDialog(parent));
  const auto cleanUp = qScopeGuard([&] { delete dialog.data(); });
  dialog->SetTitle(title);
  dialog->SetLabelText(label);
  dialog->SetDefaultTextValue(defaultText);
  dialog->SetWindowSize(size);
  return dialog->ShowTextInputDialog();
}

void CloseAllMessageBox() {
  for (const auto boxes = g_vecMsgBox; const auto& box : boxes) {
    if (box) box->close();
  }
}

void CloseAllModalWindow() {
  for (int closed = 0; closed < kMostModalCloses && QApplication::activeModalWidget(); ++closed) {
    QApplication::activeModalWidget()->close();
  }
}

void CloseAllModalWindowOfParentWidget(QWidget* parent) {
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowModality() != Qt::NonModal && IsParentOfWidget(parent, window)) windows.emplace_back(window);
  }
  for (const auto& window : windows) {
    if (window) window->close();
  }
}

}  // namespace Zuz::UIUtil
