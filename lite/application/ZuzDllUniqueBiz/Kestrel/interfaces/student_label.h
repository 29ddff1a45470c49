#pragma once

#include <vector>

class QWidget;
class QWidgetAction;

// The label picker of a student's menu: a title with the number of labels chosen, up to twenty labels with check marks
// and the way to the label administration. The widget is built once per class and bound to each student anew.
// Main thread.
class IUIStudentLabelController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/MemberContextMenu/StudentLabelWgt.ui";

  // Shows the student's labels once they are fetched; `action` is triggered, closing its menu, after a choice.
  virtual void SetStuUin(long long uin, QWidgetAction* action) = 0;
  virtual QWidget* GetHostWgt() = 0;

 protected:
  ~IUIStudentLabelController() = default;
};
