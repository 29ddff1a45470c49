#pragma once

class CCoreControllerBase;
class QWidget;

// The balloon that tells the teacher about the marketing tools, pointing at a toolbar button: at most three times for
// a user and once a process. Main thread.
class IUITeacherMarketingToolsTipsController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Teacher/MarketingToolsTips/TeacherMarketingToolsTipsController.ui";

  virtual void SetTargetWidget(QWidget* target) = 0;
  virtual void Show() = 0;
  virtual void Close() = 0;

 protected:
  ~IUITeacherMarketingToolsTipsController() = default;
};

namespace Zuz::MarketingTips {

// Builds the tips in the asker's context, unless they are there, and starts them at the target.
void ShowAt(const CCoreControllerBase& asker, QWidget* target);

}  // namespace Zuz::MarketingTips
