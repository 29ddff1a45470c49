#pragma once

#include <QString>
#include <map>
#include <set>
#include <string>

#include "lite/framework/edubase/context/event.h"

// Decides which remote videos a classroom receives. Main thread.
class IRequestPullVideoViewCoreController {
 public:
  struct VideoState {
    bool hasScreenVideo = false;
    bool hasMediaVideo = false;
    bool hasCameraVideo = false;
    bool hasAudio = false;
  };
  // By user id in decimal.
  using ViewList = std::map<std::string, VideoState>;

  struct Evt_ViewListChange : ZuzEvent<"ViewListChange"> {
    ViewList views;
  };
  // A handler may edit what is about to be requested. The pointers are valid during the delivery.
  struct Evt_AfterCalcRequestViewList : ZuzEvent<"AfterCalcRequestViewList"> {
    const ViewList* offered = nullptr;
    ViewList* pending = nullptr;
  };

  // Takes effect at the next check.
  virtual void SetRequestAll(bool all) = 0;
  // These two tell what is being received.
  virtual ViewList GetCurrentViewList() = 0;
  virtual VideoState GetUserVideoState(quint64 uin) = 0;

  // The users whose cameras a feature, named by `biz`, wants to show.
  virtual void SetPullSpecifyUserListByBiz(std::set<quint64> users, QString biz, bool immediately) = 0;
  virtual void AddPullSpecifyUserByBiz(quint64 uin, QString biz, bool immediately) = 0;
  virtual void RemovePullSpecifyUserByBiz(quint64 uin, QString biz, bool immediately) = 0;

 protected:
  ~IRequestPullVideoViewCoreController() = default;
};
