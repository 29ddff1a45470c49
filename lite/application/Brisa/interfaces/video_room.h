#pragma once

#include <functional>

class IVideoRoomCoreController {
 public:
  // Returns at once while the room is being left or has been.
  virtual void ExitRoom(bool destroy, std::function<void(int)> callback) = 0;
  virtual bool IsExitingOrExitedRoom() = 0;

 protected:
  ~IVideoRoomCoreController() = default;
};
