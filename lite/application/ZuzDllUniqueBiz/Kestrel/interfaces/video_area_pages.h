#pragma once

class QStackedWidget;

// The teacher's main area: one page for each role and class state. Main thread.
class IUIVideoAreaStackedPageSwitherController {
 public:
  enum StackedPagesIndex : int {
    kStudentBeforeClass = 0,
    kStudentInClass = 1,
    kTeacherBeforeClass = 2,
    kSelfIsCurrentTeacher = 3,
    kSelfIsAssistant = 4,
  };

  // An index the stack has no page for changes nothing on screen.
  virtual void SwitchPageTo(StackedPagesIndex index) = 0;
  // -1 before the first switch.
  virtual int GetCurrentPage() = 0;
  // For windows placed over the shared area; null when the host is no stack.
  virtual QStackedWidget* GetStackedContainer() = 0;

 protected:
  ~IUIVideoAreaStackedPageSwitherController() = default;
};
