#pragma once

#include <cstdint>
#include <functional>

#include "lite/framework/edubase/context/event.h"

// The class-wide permissions of the class in progress: who may speak and when, flowers, custom pictures, the black
// list and the phone-number rule. Setters send a request and change nothing held; the held values follow the server's
// push. Main thread.
class IPermissionSettingCoreController {
 public:
  // Fired in the classroom context when a push changed the speaking rules; each flag names a changed rule, whose new
  // value the getters give.
  struct Evt_AllMemberSpeakSettingsChanged : ZuzEvent<"Evt_AllMemberSpeakSettingsChanged"> {
    bool bSpeakBanChanged = false;
    bool bSendFlowerBanChanged = false;
    bool bSendCustomPicBanChanged = false;
    bool bWaitTimeToSpeakChanged = false;
    bool bSpeakFrequencyChanged = false;
    bool bOnlyFillInPhoneChanged = false;
  };

  // Called once, after the reply has been handled, with whether the server agreed. Never empty.
  using ResultCallback = std::function<void(bool)>;

  // Fetches every rule, the black list and whether the phone-number rule applies.
  virtual void FetchPermissionSetting() = 0;
  // Bans a member who may speak, or lifts the ban of a banned one.
  virtual void ChangeUserBanSpeakStatus(uint64_t uin) = 0;
  virtual bool IsSpeakBanned(uint64_t uin) = 0;
  virtual bool IsUserInBlackList(uint64_t uin) = 0;
  // Removes a member on the black list, adds one who is not.
  virtual void ChangeUserBlackListStatus(uint64_t uin, ResultCallback callback) = 0;
  virtual void KickUser(uint64_t uin) = 0;
  // Switching the limit off clears the held flag at once; the limit in seconds stays.
  virtual void SetAllMemberSpeakFrequency(bool on, uint32_t seconds) = 0;
  virtual void SetAllMemberWaitTimeToSpeak(uint32_t seconds) = 0;
  virtual void SetAllMemberSpeakBan(bool ban) = 0;
  virtual void SetAllMemberSpeakBan(bool ban, ResultCallback callback) = 0;
  virtual void SetAllMemberSendFlowerBan(bool ban) = 0;
  virtual void SetAllMemberSendCustomPicBan(bool ban) = 0;
  // Refused while the rule does not apply to the class, and in D12 classes.
  virtual void SetOnlyFillInPhoneMemberAllowed(bool allowed) = 0;
  virtual bool IsAllMemberSpeakBanned() = 0;
  virtual bool IsAllMemberSendFlowerBanned() = 0;
  virtual bool IsAllMemberSendCustomPicBanned() = 0;
  // Seconds; 0 is no wait.
  virtual uint32_t GetAllMemberWaitTimeToSpeak() = 0;
  // Seconds between two messages of a member while the limit is on.
  virtual uint32_t GetAllMemberSpeakFrequencyLimit() = 0;
  virtual bool IsAllMemberSpeakFrequencyLimited() = 0;
  // Whether the phone-number rule applies to this class, so that it may be shown and changed.
  virtual bool IsShowOnlyFillInPhoneMemberAllowedForBrambleOrZuzKA() = 0;
  virtual bool IsOnlyFillInPhoneMemberAllowed() = 0;

 protected:
  ~IPermissionSettingCoreController() = default;
};
