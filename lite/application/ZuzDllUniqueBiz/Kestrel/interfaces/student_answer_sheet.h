#pragma once

#include <vector>

#include "lite/framework/edubase/context/event.h"

// The student's answer-sheet button in the interaction area; it shows while a sheet waits behind it. Main thread.
class IUIStudentAnswerSheetBtnController {
 public:
  virtual void SetBtnHidden(bool hidden) = 0;

 protected:
  ~IUIStudentAnswerSheetBtnController() = default;
};

// The student's answer window: the options of the running sheet, the chosen letters, and a closing page.
class IUIStudentAnswerSheetWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Student/AnswerSheet/AnswerSheetWnd.ui";

  // Whether the answer-sheet button is to be hidden.
  struct Evt_RequireSetStudentAnswerSheetHidden : ZuzEvent<"Evt_RequireSetStudentAnswerSheetHidden"> {
    bool bHidden = false;
  };

  // A sheet that has just started; the window shows.
  virtual void OpenAnswerSheet(unsigned optionStyle, unsigned optionsCount, unsigned startTime, unsigned answerTime,
                               unsigned seq) = 0;
  // A sheet that ran when the student came in; the button shows, and earlier answers show on the result page.
  virtual void OpenAnswerSheet(unsigned optionStyle, unsigned optionsCount, unsigned startTime, unsigned answerTime,
                               unsigned seq, const std::vector<unsigned>& answers) = 0;
  virtual void EndAnswer(unsigned seq, quint64 teacher) = 0;
  virtual void RestoreAnswerSheet() = 0;

 protected:
  ~IUIStudentAnswerSheetWndController() = default;
};
