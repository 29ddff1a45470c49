#pragma once

#include <map>
#include <set>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/request_pull_video_view.h"
#include "lite/application/Brisa/interfaces/video_room.h"

// Decides which of the other users' videos the classroom receives, from what they offer, the class's teacher, the
// speak mode and what features ask for, and hands the list to the video room. Main thread.
class CRequestPullVideoViewCoreController final : public CCoreClassControllerBase,
                                                  public IRequestPullVideoViewCoreController,
                                                  public IZuzVideoRoom::IPullUserVideoCallback {
 public:
  void OnInitController() override;
  void OnRequestPullUserVideoListResult(IZuzVideoRoom::PullList list, int code, QString message) override;

  void SetRequestAll(bool all) override { m_bRequestAll = all; }
  ViewList GetCurrentViewList() override { return m_mapCurViewList; }
  VideoState GetUserVideoState(quint64 uin) override;
  void SetPullSpecifyUserListByBiz(std::set<quint64> users, QString biz, bool immediately) override;
  void AddPullSpecifyUserByBiz(quint64 uin, QString biz, bool immediately) override;
  void RemovePullSpecifyUserByBiz(quint64 uin, QString biz, bool immediately) override;
  void OnClassRoomTeacherChange(unsigned long long teacherUin) override;

 private:
  void OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event);
  void CheckRequestPull();
  void CalacPendingRequestList();
  void NotifyViewListChange();
  void PullVideoImmediately();
  void PostCheck(int delayMs);
  bool StartedRecently() const;

  quint64 m_uInitTick = 0;
  bool m_bRequestAll = false;
  bool m_bRequesting = false;
  quint64 m_uLastRequestTick = 0;
  ViewList m_mapUserVideoState;
  ViewList m_mapCurViewList;
  ViewList m_mapPendingViewList;
  std::map<QString, std::set<quint64>> m_mapSpecifyUserByBiz;
};
