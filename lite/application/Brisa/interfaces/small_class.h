#pragma once

class ISmallClassForD12GlobalCoreController {
 public:
  virtual bool IsInLargeRoom(unsigned termId) = 0;
  virtual void UpdateSmallClassRoomInfo(unsigned termId, unsigned roomId, unsigned roomMode, unsigned roomType) = 0;

 protected:
  ~ISmallClassForD12GlobalCoreController() = default;
};
