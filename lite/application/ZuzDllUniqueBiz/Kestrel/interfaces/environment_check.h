#pragma once

// A teacher's check of the machine before class: processors and memory, the public network exit, the room's
// server, microphone and camera, screen and Wi-Fi. It lives in the classroom context and starts once the room is
// entered. Main thread.
class IUIBeginClassEnviromnmentCheckController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Share/BeginClassEnvironmentCheck/BeginClassEnviromnmentCheckWnd.ui";

  // Starts every check, or all of them again.
  virtual void StartCheckEvn() = 0;
  virtual void ShowWnd() = 0;

 protected:
  ~IUIBeginClassEnviromnmentCheckController() = default;
};
