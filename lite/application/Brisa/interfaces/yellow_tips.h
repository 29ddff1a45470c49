#pragma once

#include <QString>

class CCoreControllerBase;

namespace Zuz::UIUtil {
// Chooses the icon. Any other value shows none.
enum YellowTipsLevel : int { YellowTips_Information = 0, YellowTips_Warning = 1, YellowTips_Error = 2 };
}  // namespace Zuz::UIUtil

// The strip on a context's window that shows one warning at a time. Features use Zuz::UIUtil::ShowYellowTips.
class IUIYellowTipsWinController {
 public:
  static constexpr char xtml[] = ":/module/YellowTips/YellowTipsWinController.ui";

  virtual void ShowTips(CCoreControllerBase* owner, const QString& text, Zuz::UIUtil::YellowTipsLevel level,
                        int durationMs) = 0;
  virtual bool IsTipsShowing(CCoreControllerBase* owner) = 0;
  // No effect on another owner's tip.
  virtual void close(CCoreControllerBase* owner) = 0;

 protected:
  ~IUIYellowTipsWinController() = default;
};
