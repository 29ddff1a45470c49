/*
 * Carries one path between the stored setting, m_strPPTExePath and the text box. The constructor
 * loads the setting, the first show connects the buttons and copies the member into the box, and
 * the browse button updates member and box together. Nothing is stored until OK, which reads the
 * box, so a path typed by hand counts too. Browse and OK both go through IsValidPPTExeFile, which
 * reports a bad choice and leaves the window open.
 */
#include "lite/application/Brisa/module/PPTSettingWnd/set_ppt_path_wnd_controller.h"

#include <QFileDialog>
#include <QPushButton>

#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

// Must stay in lower case: the chosen file name is lowered before the comparison, so
// "POWERPNT.EXE" matches, while a capital letter here would match nothing.
constexpr char kProgramName[] = "powerpnt.exe";
constexpr unsigned kTipMs = 1800000;

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUISetPPTPathWndController, IUISetPPTPathWndController);

CUISetPPTPathWndController::CUISetPPTPathWndController(QWidget* host, QObject* parent)
    : CUIClassControllerBase(host, parent) {
  InitFromConfig();
}

// A setting that cannot be read, is empty or names a file that no longer exists gives an empty
// path, so the box starts blank. Existence alone is tested here; the name is tested on OK.
void CUISetPPTPathWndController::InitFromConfig() {
  QString path;
  const bool read = BaseLib::Base::GetStringConfig(strPPTExeConfigPathKey, path, false);
  m_strPPTExePath = read && !path.isEmpty() && Zuz::Misc::IsFileExist(path) ? path : QString();
}

void CUISetPPTPathWndController::OnHostFrameWillFirstShow(QWidget*) {
  CZuzRootWindowWidget* window = GetZuzRootWindow();
  ZUZ_REQUIRE(GetZuzRootWindow());
  // With this attribute closing also destroys the window; the QPointer members turn null with the
  // controls rather than dangle.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_CornerClose, 0);
  GetElementByNameFromHost("btnOk", m_btnOk);
  GetElementByNameFromHost("btnCancel", m_btnCancel);
  GetElementByNameFromHost("PPTExeFilePath", m_editExePath);
  if (m_btnOk) {
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_btnOk, &QAbstractButton::clicked, this, &CUISetPPTPathWndController::OnBtnOkClick),
                 "connection");
  }
  if (m_btnCancel) {
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_btnCancel, &QAbstractButton::clicked, this, &CUISetPPTPathWndController::OnCancelClick),
                 "connection");
  }
  listenSignal(GetHostControl(), "btn_set_open_ppt_path", &QPushButton::clicked, [this] { OnBtnOpenFile(); });
  if (ZUZ_CHECK_AS(SafePointerCheck, GetZuzRootWindow(), "GetZuzRootWindow()"))
    GetZuzRootWindow()->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle, 0);
  if (ZUZ_CHECK_POINTER(m_editExePath)) m_editExePath->setText(m_strPPTExePath);
}

void CUISetPPTPathWndController::ShowWnd() {
  auto* spWin = qobject_cast<CZuzRootWindowWidget*>(GetHostControl());
  ZUZ_REQUIRE(spWin);
  spWin->showNormal();
  if (ZUZ_CHECK_AS(SafePointerCheck, GetZuzRootWindow(), "GetZuzRootWindow()"))
    GetZuzRootWindow()->MoveRootWinToScreenCenter();
  spWin->raise();
}

void CUISetPPTPathWndController::OnBtnOpenFile() {
  const QString path = QFileDialog::getOpenFileName(GetHostControl(), "选择文件", {}, "POWERPNT.EXE (*.exe);;");
  // A cancelled dialog gives an empty path and ends here without the message box that a wrong file
  // brings.
  if (path.isEmpty() || !IsValidPPTExeFile(path)) return;
  m_strPPTExePath = path;
  if (ZUZ_CHECK_POINTER(m_editExePath)) m_editExePath->setText(path);
}

void CUISetPPTPathWndController::OnBtnOkClick() {
  ZUZ_REQUIRE(m_editExePath);
  const QString path = m_editExePath->text();
  if (!IsValidPPTExeFile(path)) return;
  BaseLib::Base::SetStringConfig(strPPTExeConfigPathKey, path, false);
  if (ZUZ_CHECK_AS(SafePointerCheck, GetHostControl(), "GetHostControl()")) GetHostControl()->close();
}

void CUISetPPTPathWndController::OnCancelClick() {
  if (ZUZ_CHECK_AS(SafePointerCheck, GetHostControl(), "GetHostControl()")) GetHostControl()->close();
}

bool CUISetPPTPathWndController::IsValidPPTExeFile(const QString& path) {
  if (Util::FS::GetFileName(path).toLower() == kProgramName && Zuz::Misc::IsFileExist(path)) return true;
  ZUZ_ERROR("PPT Path is invalid:{}", path);
  Zuz::UIUtil::ShowMsgBoxAsync(nullptr, "请正确选择Office PowerPoint执行文件(POWERPNT.EXE)", "提示",
                               CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true, {}, {}, {}, 0, kTipMs);
  return false;
}
