#pragma once

// The window that retries a failed entry into a class's room, built hidden with each classroom. It has no operations
// for others: it listens to the video room.
class IUIRetryEnterClassRoomWndController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/GolobalControllers/RetryEnterClassRoomWndController/RetryEnterClassRoomWnd.ui";

 protected:
  ~IUIRetryEnterClassRoomWndController() = default;
};
