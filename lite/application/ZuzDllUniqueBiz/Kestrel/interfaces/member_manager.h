#pragma once

// Who may see and enter the class, as the teacher of a lite classroom sets it from the toolbar's member manager. One
// of the three controllers stands behind the toolbar's "member_management" button, by the partner school. Scopes: 0
// public, 1 private (in class for a smart school), 2 in school. Main thread.
class IUIMemberManagerForBrambleNormalController {
 public:
  // False, and asks the server again, while the scope is not known.
  virtual bool getScope(int& scope) = 0;
  virtual void ShowFloatWin() = 0;
  // The number of unread join applications, as the badge on the button shows it.
  virtual void ShowRedPointToToolBarManagementBtn(int count) = 0;
  virtual bool IsPrivate() = 0;
  // Whether the scope was changed in this class.
  virtual bool IsPrivilegeChange() = 0;

 protected:
  ~IUIMemberManagerForBrambleNormalController() = default;
};

class IUIMemberManagerForSmartSchoolController {
 public:
  virtual bool getScope(int& scope) = 0;

 protected:
  ~IUIMemberManagerForSmartSchoolController() = default;
};

class IUIMemberManagerRadioGroupForCorvaleController {
 protected:
  ~IUIMemberManagerRadioGroupForCorvaleController() = default;
};
