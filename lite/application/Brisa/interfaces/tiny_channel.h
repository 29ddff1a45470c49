#pragma once

#include <QString>

// The websocket channel inside a hidden page, which only the tutoring editions use.
class IInitTinyChannelCoreController {
 public:
  // Whether the channel has logged in and can carry commands.
  virtual bool TinyOk() = 0;
  virtual void NotifyClassRoomInfo(bool entered, unsigned termId) = 0;
  virtual QString GetTinyDeviceGuid() = 0;
  // Starts the hidden page, once cookies can be set.
  virtual void InitTinyWebview() = 0;

 protected:
  ~IInitTinyChannelCoreController() = default;
};
