#pragma once

#include <QList>
#include <QString>

#include "lite/application/Brisa/interfaces/stream_type.h"
#include "lite/application/Brisa/protowraper/room_signature.h"
#include "lite/application/WavoWarper/api/zuz_video_room.h"
#include "lite/application/eduproto/proto/handupv2_handup_push.pb.h"
#include "lite/framework/edubase/context/event.h"

class QWidget;

// Plays a class through live-stream pages, in place of the real-time room: one page per user and stream, from the
// addresses that the room's authorisation and the hands-up service hand out. Main thread.
class IQuicklyLivingCoreController {
 public:
  enum UpdateType : int { kUpdateAll = 0, kUpdateTeachers = 1, kUpdateStudents = 2 };

  // The pages' volume, 0.0 to 1.0.
  struct Evt_QuickLivingVolume : ZuzEvent<"QuickLivingVolume"> {
    float volume = 0;
  };

  // For a student whose stream type is set and is not the SDK's.
  virtual bool IsQuicklyLivingMode() = 0;
  virtual void SetStreamType(Zuz::StreamType type) = 0;
  // 0 to 100.
  virtual void setVolume(int volume) = 0;
  // A page's message that the page itself does not act on. The reply goes back to the page.
  virtual QString HandleJSCall(const QString& method, const QString& param, QString& unused, CZuzUID uid) = 0;
  // The classroom whose next entry must use the real-time room; 0 for none.
  virtual int GetForceDowngradeCtxID() = 0;
  virtual void ResetForceFlag() = 0;
  virtual void UpdateLivingStreamsToLocalCache(const ZuzEnterRoomSignExtInfo::QuicklyLivingInfo& streams,
                                               UpdateType type) = 0;
  // The address of the player page of the user's main or auxiliary stream; empty for an unknown user.
  virtual QString GetStreamURLByUin(CZuzUID uid, bool main) = 0;
  virtual Zuz::StreamType GetStreamType() = 0;
  virtual bool IsUidTea(CZuzUID uid) = 0;

  // The hands-up service's word on the room's streams: its poll, and its push's sub-commands 4 and 5.
  virtual void HandleStreamsChange_WhenQuicklyLivingMode(const zuz_handup::RoomStreams& streams,
                                                         const QList<zuz_handup::UserHandupInfo>& users,
                                                         const std::string& updateTime, UpdateType type) = 0;
  virtual void Handle0x32c8Subcmd0x4_WhenQuicklyLivingMode(const zuz_handup::ZuzRoomHandupPushMsgBody& body,
                                                           const QList<zuz_handup::UserHandupInfo>& users) = 0;
  virtual void Handle0x32c8Subcmd0x5_WhenQuicklyLivingMode(const zuz_handup::ZuzRoomHandupPushMsgBody& body) = 0;

  // Puts the page of that user and stream into the render frame made for them; `flags` are not read.
  virtual void BindRemoteRenderFrame(QWidget* frame, CZuzUID uid, IZuzVideoRoom::AVStreamType type, unsigned flags) = 0;

 protected:
  ~IQuicklyLivingCoreController() = default;
};
