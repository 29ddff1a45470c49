#pragma once

// The developers' window that shows the standard controls in each style.
class IUIStyleWidgetsWinController {
 public:
  static constexpr char xtml[] = ":/ForZuz/Misc/UIStyleWidgetsWinController/UIStyleWidgetsWinController.ui";

 protected:
  ~IUIStyleWidgetsWinController() = default;
};
