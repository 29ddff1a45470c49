#pragma once

// The network diagnosis window, in the global context. Main thread.
class IUIDiagnosisController {
 public:
  static constexpr char xtml[] = ":/module/DiagnosisTools/UIDiagnosisController.ui";

  virtual void ShowDiagnosisWnd() = 0;

 protected:
  ~IUIDiagnosisController() = default;
};
