/*
 * Wires a line edit and a button in the root window, then turns the typed number into a started
 * class. The first show finds both controls; a click reads the edit, checks the range, and either
 * starts the class and closes the window or shows a hint. The click handler depends on the first
 * show having filled m_termId.
 */
#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/open_class_by_id.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// Both bounds are accepted: 1000000 passes and 999999 gets the hint, 4294967295 passes and
// 4294967296 does not.
constexpr quint64 kSmallestTermId = 1000000;
constexpr quint64 kLargestTermId = 0xFFFFFFFFull;

QString Tr(const char* text) { return QCoreApplication::translate("CUIOpenClassByTermIDWndController", text); }

}  // namespace

// A teacher types a term id and enters that class. A number that cannot be a term id gets a hint and nothing opens.
class CUIOpenClassByTermIDWndController : public CUIControllerBase, public IUIOpenClassByTermIDWndController {
 public:
  using CUIControllerBase::CUIControllerBase;

  void OnHostFrameWillFirstShow(QWidget*) override;
  void ShowWindow() override {
    CZuzRootWindowWidget* root = GetZuzRootWindow();
    if (!ZUZ_CHECK_AS(AssertCheck, root, "root window")) return;
    root->show();
    root->raise();
  }

  // Qt's slot, by name.
  void OnOpenClassBtn();

 private:
  QPointer<QLineEdit> m_termId;
};

ZUZ_REGISTER_CONTROLLER(CUIOpenClassByTermIDWndController, IUIOpenClassByTermIDWndController);

void CUIOpenClassByTermIDWndController::OnHostFrameWillFirstShow(QWidget*) {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(AssertCheck, root, "root window")) return;
  // With this attribute the close() after a started class also deletes the root window, so no
  // pointer to it may be kept past that.
  root->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QAbstractButton> ok;
  GetElementByNameFromHost("TermID", m_termId);
  if (GetElementByNameFromHost("okButton ZuzStdBtn", ok))
    ZUZ_CHECK(connect(ok, &QAbstractButton::clicked, this, [this] { OnOpenClassBtn(); }));
  if (m_termId) {
    // Twenty digits can still overflow 64 bits: 99999999999999999999 passes the validator, then
    // toULongLong clears fits and the hint appears. The validator does not stop a click on an
    // empty edit.
    m_termId->setValidator(new QRegularExpressionValidator(QRegularExpression("^\\d{1,20}$"), this));
  }
}

void CUIOpenClassByTermIDWndController::OnOpenClassBtn() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_termId, "TermID")) return;
  const QString text = m_termId->text();
  if (text.isEmpty()) return Zuz::UIUtil::ShowToast(Tr("错误：课堂termID为空，请重新输入有效值(042-110.1)"), 0);
  bool fits = false;
  const quint64 termId = text.toULongLong(&fits);
  // A number past 32 bits names no class; cut to 32 bits it would open another one.
  if (fits && termId >= kSmallestTermId && termId <= kLargestTermId) {
    // Ids above 2147483647 turn negative as an int but keep their 32 bits, so 4294967295 is passed
    // as -1.
    Zuz::Core::StartClassRoom(static_cast<int>(static_cast<quint32>(termId)), {});
    if (CZuzRootWindowWidget* root = GetZuzRootWindow()) root->close();
    return;
  }
  Zuz::UIUtil::ShowMsgBoxAsync(nullptr, Tr("请输入具体的期ID(term_id)，在课程任务页的链接中可找到，形如100xxxxxx"),
                               Tr("提示"), CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true);
}
