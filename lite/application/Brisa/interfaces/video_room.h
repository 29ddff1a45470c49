#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class IVideoRoomCoreController {
 public:
  // The stamps of a user's latest frames; 0 for a stream that has had none.
  struct AVRoomUserState {
    uint64_t audioTimeStamp = 0;
    uint64_t cameraTimeStamp = 0;
    uint64_t screenTimeStamp = 0;
  };

  // Returns at once while the room is being left or has been.
  virtual void ExitRoom(bool destroy, std::function<void(int)> callback) = 0;
  virtual bool IsExitingOrExitedRoom() = 0;
  virtual bool IsUseingWavoSDK() = 0;
  // By user id in decimal.
  virtual std::map<std::string, AVRoomUserState> GetCurrentRoomStreamTimeStamp() = 0;

 protected:
  ~IVideoRoomCoreController() = default;
};
