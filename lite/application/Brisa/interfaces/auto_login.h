#pragma once

// Knows whether the class now being entered was reached by the automatic login of a pending account. Main thread.
class IAutoLoginAndEnterRoomCoreController {
 public:
  virtual bool IsAutoLoginAndEnterRoomMode() = 0;
  // Ends that mode, whatever the result.
  virtual void OnEnterEoomResult(bool entered) = 0;

 protected:
  ~IAutoLoginAndEnterRoomCoreController() = default;
};
