#pragma once

// The teacher's answer-sheet window: setting a question, the running count-down and the tally. Main thread.
class IUIAnswerSheetWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/AnswerSheet/AnswerSheetWnd.ui";

  // The first call opens the window and fetches the class's state; later ones show or hide it.
  virtual void OpenOrHideAnswerSheet() = 0;

 protected:
  ~IUIAnswerSheetWndController() = default;
};

// The teacher's answer-sheet tool button; no operations of its own.
class IUIAnswerSheetBtnController {
 protected:
  ~IUIAnswerSheetBtnController() = default;
};
