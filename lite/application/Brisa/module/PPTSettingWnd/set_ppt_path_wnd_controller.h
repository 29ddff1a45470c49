#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/ppt_path_window.h"

// Lets the teacher choose the presentation program, which must be an existing "powerpnt.exe", and keeps its path in
// the common settings. Main thread.
class CUISetPPTPathWndController : public CUIClassControllerBase, public IUISetPPTPathWndController {
 public:
  CUISetPPTPathWndController(QWidget* host, QObject* parent);

  using CUIClassControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameWillFirstShow(QWidget* host) override;
  void ShowWnd() override;
  void SetPPTExePath(const QString& path) override { m_strPPTExePath = path; }

  // Tells the user, and gives false, when the path is no existing "powerpnt.exe" in any letter case.
  static bool IsValidPPTExeFile(const QString& path);

 private:
  void InitFromConfig();
  void OnBtnOpenFile();
  void OnBtnOkClick();
  void OnCancelClick();

  QString m_strPPTExePath;
  QPointer<QLineEdit> m_editExePath;
  QPointer<QAbstractButton> m_btnOk;
  QPointer<QAbstractButton> m_btnCancel;
};
