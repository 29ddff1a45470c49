#pragma once

#include <QPointer>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/push_ext_info.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/permission_setting.h"

// The class-wide permissions of one classroom, for students and teachers alike. The server's pushes keep them
// (pushes.cpp), a fetch after entering the room refreshes them all with the black list (fetching.cpp), and the
// setters ask the server to change them (commands.cpp). Standard and D12 classes speak different commands; each
// request and each reply picks its family by the class at that moment. Main thread.
class CPermissionSettingController : public CCoreClassControllerBase, public IPermissionSettingCoreController {
 public:
  void OnInitController() override;

  void ChangeUserBanSpeakStatus(uint64_t uin) override;
  void FetchPermissionSetting() override;
  bool IsSpeakBanned(uint64_t uin) override { return m_setSpeakBannedUsers.contains(uin); }
  bool IsAllMemberSpeakBanned() override { return m_bAllMemberSpeakBanned; }
  bool IsAllMemberSendFlowerBanned() override { return m_bAllMemberSendFlowerBanned; }
  bool IsAllMemberSendCustomPicBanned() override { return m_bAllMemberSendCustomPicBanned; }
  uint32_t GetAllMemberWaitTimeToSpeak() override { return m_nAllMemberWaitTimeToSpeak; }
  uint32_t GetAllMemberSpeakFrequencyLimit() override { return m_nAllMemberSpeakFrequencyLimit; }
  bool IsAllMemberSpeakFrequencyLimited() override { return m_bAllMemberSpeakFrequencyLimited; }
  bool IsShowOnlyFillInPhoneMemberAllowedForBrambleOrZuzKA() override { return m_bShowOnlyFillInPhoneMember; }
  bool IsOnlyFillInPhoneMemberAllowed() override { return m_bOnlyFillInPhoneMemberAllowed; }
  bool IsUserInBlackList(uint64_t uin) override { return m_setBlackList.contains(uin); }
  void ChangeUserBlackListStatus(uint64_t uin, ResultCallback callback) override;
  void KickUser(uint64_t uin) override;
  void SetAllMemberSpeakFrequency(bool on, uint32_t seconds) override;
  void SetAllMemberWaitTimeToSpeak(uint32_t seconds) override;
  void SetAllMemberSpeakBan(bool ban) override;
  void SetAllMemberSpeakBan(bool ban, ResultCallback callback) override;
  void SetAllMemberSendFlowerBan(bool ban) override;
  void SetAllMemberSendCustomPicBan(bool ban) override;
  void SetOnlyFillInPhoneMemberAllowed(bool allowed) override;

  void OnPermissionSettingPush(const std::string& push, uint64_t seq, uint64_t storeSeq,
                               const ZuzProtoParse::PushExtInfo& ext);
  // Each records the sequence of a push that is not out of date. Sequence 0 is always taken and never recorded.
  bool IsPermissionPushOutOfDate(uint32_t subCmd, uint64_t storeSeq);
  bool IsSingleUserSpeakBanPushOutOfDate(uint64_t uin, uint64_t storeSeq);
  void SaveUserBanInfo(uint64_t uin, bool banned);

  // The black list comes in pages of the server's size, half a second apart.
  void FetchBlackList(bool fromStart);
  void OnEnterRoomResult(const IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult& event);

  // Every page of the black list waits this long after the last, in milliseconds.
  static constexpr int kBlackListPageGapMs = 500;

 private:
  using Event = Evt_AllMemberSpeakSettingsChanged;
  void TakeStandardPush(const std::string& push, uint64_t storeSeq, const std::string& traceId, Event& event,
                        bool& changed);
  void TakeD12Push(const std::string& push, uint64_t storeSeq, Event& event, bool& changed);
  void ReportPushOfAnotherClass(uint32_t subCmd, const std::string& traceId, uint32_t pushedClass);

  void OnFetchForbidSendMessageRsp(int code, const std::string& cmd, const std::string& body);
  void OnFetchWaitTimeToSpeakRsp(int code, const std::string& cmd, const std::string& body);
  void OnFetchForbidSendCustomPicRsp(int code, const std::string& cmd, const std::string& body);
  void OnFetchForbidSendFlowerRsp(int code, const std::string& cmd, const std::string& body);
  void OnFetchSpeakFrequencyRsp(int code, const std::string& cmd, const std::string& body);
  void OnFetchOnlyFillInPhoneMemberAllowed(int code, const std::string& cmd, const std::string& body);
  void OnFetchBlackListRsp(int run, int code, const std::string& cmd, const std::string& body);
  void FetchOnlyFillInPhoneMember();
  void LookUpTermDetail();
  void OnRspGetTermDetail(const Zuz::Net::NetErrorInfo& error, const QString& reply);

  bool CheckSetSpeakBanRsp(int code, const std::string& cmd, const std::string& body);
  void OnSetSpeakBanRsp(int code, const std::string& cmd, const std::string& body);
  void OnSetSpeakBanRspWithCallback(const ResultCallback& callback, int code, const std::string& cmd,
                                    const std::string& body);
  void OnSetSpeakFrequencyRsp(int code, const std::string& cmd, const std::string& body);
  void OnSetWaitTimeToSpeakRsp(int code, const std::string& cmd, const std::string& body);
  void OnSetSendFlowerBanRsp(int code, const std::string& cmd, const std::string& body);
  void OnSetSendCustomPicBanRsp(int code, const std::string& cmd, const std::string& body);
  void OnSetOnlyFillInPhoneMemberAllowed(int code, const std::string& cmd, const std::string& body);
  void OnAddToBlackListRsp(uint64_t uin, const ResultCallback& callback, int code, const std::string& cmd,
                           const std::string& body);
  void OnRemoveFromBlackListRsp(uint64_t uin, const ResultCallback& callback, int code, const std::string& cmd,
                                const std::string& body);
  void OnKickUserRsp(uint64_t uin, int code, const std::string& cmd, const std::string& body);
  // A reply handler bound to this controller, which drops the reply once the controller is gone.
  template <class Handler>
  auto Bound(Handler handler) {
    return [self = QPointer(this), handler](int code, const std::string& cmd, const std::string& body) {
      if (self) (self->*handler)(code, cmd, body);
    };
  }

  std::set<uint64_t> m_setSpeakBannedUsers;
  std::set<uint64_t> m_setBlackList;
  bool m_bAllMemberSpeakBanned = false;
  uint32_t m_nAllMemberWaitTimeToSpeak = 0;
  bool m_bAllMemberSendCustomPicBanned = false;
  bool m_bAllMemberSendFlowerBanned = false;
  bool m_bAllMemberSpeakFrequencyLimited = false;
  uint32_t m_nAllMemberSpeakFrequencyLimit = 0;
  uint32_t m_nAVRoomID = 0;
  bool m_bShowOnlyFillInPhoneMember = false;
  bool m_bOnlyFillInPhoneMemberAllowed = false;
  std::map<uint64_t, uint64_t> m_mapSingleUserBanPushSeq;
  std::map<uint32_t, uint64_t> m_mapPermissionPushSeq;
  // Numbers the black-list runs: a new run from the start ends the one before, whose late pages are dropped.
  int m_blackListRun = 0;
  // Where the run's next page starts: the last page's start plus its count.
  uint32_t m_blackListNextIndex = 0;
};
