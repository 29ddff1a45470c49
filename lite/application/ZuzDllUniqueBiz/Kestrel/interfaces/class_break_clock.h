#pragma once

// The teacher's class-break clock behind the toolbar's "计时器": it counts a break down (or up) in a small window
// that the video room draws into the outgoing video. No operations of its own. Main thread.
class IUIClassBreakClockBtnController {
 public:
  static constexpr char kSettingXtml[] = ":/ForZuz/LiveClassRoom/Teacher/ClassBreakClock/ClassBreakClockSettingWnd.ui";
  static constexpr char kClockXtml[] = ":/ForZuz/LiveClassRoom/Teacher/ClassBreakClock/ClassBreakClockWnd.ui";

 protected:
  ~IUIClassBreakClockBtnController() = default;
};
