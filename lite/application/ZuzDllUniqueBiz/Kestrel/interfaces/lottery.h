#pragma once

// The teacher toolbar's lottery button, which follows the class's lottery in a bubble. Main thread.
class IUILotteryBtnController {
 protected:
  ~IUILotteryBtnController() = default;
};
