#pragma once

#include "lite/application/Brisa/interfaces/stream_type.h"
#include "lite/application/Brisa/protowraper/room_signature.h"

// Plays a class through live-stream pages, in place of the real-time room.
class IQuicklyLivingCoreController {
 public:
  enum UpdateType : int { kUpdateAll = 0, kUpdateTeachers = 1, kUpdateStudents = 2 };

  // For a student whose stream type is set and is not the SDK's.
  virtual bool IsQuicklyLivingMode() = 0;
  virtual void SetStreamType(Zuz::StreamType type) = 0;
  // The classroom whose next entry must use the real-time room; 0 for none.
  virtual int GetForceDowngradeCtxID() = 0;
  virtual void ResetForceFlag() = 0;
  virtual void UpdateLivingStreamsToLocalCache(const ZuzEnterRoomSignExtInfo::QuicklyLivingInfo& streams,
                                               UpdateType type) = 0;

 protected:
  ~IQuicklyLivingCoreController() = default;
};
