#pragma once

class ISmallClassForD12GlobalCoreController {
 public:
  virtual void UpdateSmallClassRoomInfo(unsigned termId, unsigned roomId, unsigned roomMode, unsigned roomType) = 0;

 protected:
  ~ISmallClassForD12GlobalCoreController() = default;
};
