#pragma once

// The teacher's windows that show the service's roll-call page: the roll-call window, in which the teacher picks
// students, and the raise-hands window, which keeps the room in hands-up mode while it is open. Main thread.
class IUIHandsupV2PickUserWebWinController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Share/HandsupV2/PickUserWebWin/HandsupV2PickUserWebWin/HandsupV2PickUserWebWin.ui";

  // Shows, centres and raises the window; its page stays as it was.
  virtual void ShowWnd() = 0;

 protected:
  ~IUIHandsupV2PickUserWebWinController() = default;
};

class IUIHandsupV2RaiseHandsWebWinController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Share/HandsupV2/PickUserWebWin/HandsupV2RaiseHandsWebWin/HandsupV2RaiseHandsWebWin.ui";

  // Switches the room's hands-up mode on and shows the window once the service agreed; a refusal destroys it.
  virtual void ShowWnd() = 0;

 protected:
  ~IUIHandsupV2RaiseHandsWebWinController() = default;
};
