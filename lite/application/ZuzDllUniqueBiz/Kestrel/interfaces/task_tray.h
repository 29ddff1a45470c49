#pragma once

// Absent in the lite edition.
class ITaskTrayCoreController {
 public:
  virtual void FlashTaskTray() = 0;
  virtual void StopFlashTaskTray() = 0;

 protected:
  ~ITaskTrayCoreController() = default;
};
