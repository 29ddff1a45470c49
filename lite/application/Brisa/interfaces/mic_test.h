#pragma once

// The classroom's microphone test strip: the selected microphone is heard back at once with its level. A classroom
// designer description makes it by name. Main thread.
class IUIMicTestController {
 public:
  virtual void StopMicTest() = 0;
  virtual void StartMicTest() = 0;
  virtual bool IsMicTestStarted() = 0;

 protected:
  ~IUIMicTestController() = default;
};
