#pragma once

// The support staff's window that asks a user's client for its logs, lists the uploads it answers with and opens
// their packages. It lives in the global context. Main thread.
class IUIRemoteLogFetchWndController {
 public:
  static constexpr char xtml[] = ":module/DeveloperWnd/RemoteLogFetchWnd/RemoteLogFetchWnd.ui";

  virtual void ShowWnd() = 0;

 protected:
  ~IUIRemoteLogFetchWndController() = default;
};
