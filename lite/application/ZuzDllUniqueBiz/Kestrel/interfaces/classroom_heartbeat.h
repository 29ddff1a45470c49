#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <string>

#include "lite/framework/edubase/base/function.h"
#include "lite/framework/edubase/context/event.h"

// Keeps the servers told that the user is in the class, and reports what the answers say of it. One in each
// classroom context; the classroom controller is its caller. Main thread.
class IClassRoomHeartbeatCoreController {
 public:
  // Goes unchanged into the request's user_opt.
  enum EUserOpt : int { EUserOpt_EnterRoom = 1, EUserOpt_ExitRoom = 2, EUserOpt_Timer = 3 };

  // Texts are kept as the server sends them.
  struct SClassInfo {
    qint64 dataVersion = 0;
    qint64 expiresMs = 0;
    QByteArray teauin;
    QByteArray status;
    QByteArray begintime;
    QByteArray endtime;
  };
  struct SUserListInfo {
    qint64 dataVersion = 0;
    qint64 expiresMs = 0;
    int ucnt = 0;
  };
  struct STokenInfo {
    std::string token;      // UTF-8.
    quint64 ttl = 0;        // Seconds.
    quint64 tokenTime = 0;  // Server time in seconds at which it was taken.

    // Its length and times, never the token itself.
    std::string getReportStr() const;
  };

  // The server put the user out of the class.
  struct Evt_KickOut : ZuzEvent<"KickOut"> {
    QString msg;
  };
  // The class data or the user-list data changed; copies after the merge.
  struct Evt_RoomStateUpdate : ZuzEvent<"RoomStateUpdate"> {
    SClassInfo classInfo;
    SUserListInfo userListInfo;
  };

  // The error code, the command and the answer body of each heartbeat's answer.
  using Callback = CZuzFunction<void(int, const std::string&, const std::string&)>;

  virtual const STokenInfo& GetLiveAuthToken() = 0;
  virtual const SClassInfo& GetClassInfo() = 0;
  virtual const SUserListInfo& GetUserListInfo() = 0;
  // Sends or schedules a heartbeat. Later heartbeats of its own timer pass their answers to the same callback.
  virtual void SendZuzClassRoomHeartBeat(EUserOpt opt, const Callback& callback, bool isUserCall) = 0;
  // Takes the token as of now for this term; saves nothing and starts no timer.
  virtual void SetLiveAuthToken(const std::string& token, quint64 ttl) = 0;
};
