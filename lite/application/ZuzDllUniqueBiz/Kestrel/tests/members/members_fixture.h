/*
 * Builds a teacher's classroom in which test-controlled permissions and labels feed the real
 * member menu. A test writes the state that the two replaced controllers answer from, opens the
 * menu, triggers an entry and then reads the recorded calls. Permission requests are recorded
 * without changing that state, while storing labels also updates what later lookups return. Label
 * fetches stay open until the test answers them, so it decides which reply arrives first. The menu
 * helpers turn an open menu into plain strings for comparison and find single actions to trigger.
 */
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <set>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/permission_setting.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_tags.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "tests/service/classroom/hands_up.h"
#include "tests/service/classroom/member_actions.h"

// The class-wide permissions as a test sets them, recording what the menu asks of them.
struct PermissionsStandIn : CCoreClassControllerBase, IPermissionSettingCoreController {
  void FetchPermissionSetting() override {}
  // The banned set stays as it was, so IsSpeakBanned keeps its answer until the test edits the
  // set. Two requests for one member leave two entries.
  void ChangeUserBanSpeakStatus(uint64_t uin) override { banToggled.push_back(uin); }
  bool IsSpeakBanned(uint64_t uin) override { return banned.contains(uin); }
  bool IsUserInBlackList(uint64_t uin) override { return blackList.contains(uin); }
  void ChangeUserBlackListStatus(uint64_t uin, ResultCallback callback) override {
    blackListToggled.push_back(uin);
    // The answer comes before this method returns and is true even though blackList is unchanged.
    if (callback) callback(true);
  }
  void KickUser(uint64_t uin) override { kicked.push_back(uin); }
  void SetAllMemberSpeakFrequency(bool on, uint32_t seconds) override {
    // A bool becomes 1 or 0 in the text, so on with 30 seconds is recorded as "frequency 1 30".
    sent.push_back("frequency " + std::to_string(on) + " " + std::to_string(seconds));
  }
  void SetAllMemberWaitTimeToSpeak(uint32_t seconds) override { sent.push_back("wait " + std::to_string(seconds)); }
  void SetAllMemberSpeakBan(bool ban) override { sent.push_back("ban " + std::to_string(ban)); }
  // The result callback is never run. The record is the same as from the other overload, such as
  // "ban 1".
  void SetAllMemberSpeakBan(bool ban, ResultCallback) override { SetAllMemberSpeakBan(ban); }
  void SetAllMemberSendFlowerBan(bool ban) override { sent.push_back("flowers " + std::to_string(ban)); }
  void SetAllMemberSendCustomPicBan(bool ban) override { sent.push_back("pictures " + std::to_string(ban)); }
  void SetOnlyFillInPhoneMemberAllowed(bool only) override { sent.push_back("phone " + std::to_string(only)); }
  bool IsAllMemberSpeakBanned() override { return rules.allBanned; }
  bool IsAllMemberSendFlowerBanned() override { return rules.flowersBanned; }
  bool IsAllMemberSendCustomPicBanned() override { return rules.picturesBanned; }
  uint32_t GetAllMemberWaitTimeToSpeak() override { return rules.waitSeconds; }
  uint32_t GetAllMemberSpeakFrequencyLimit() override { return rules.frequencySeconds; }
  bool IsAllMemberSpeakFrequencyLimited() override { return rules.frequencyLimited; }
  bool IsShowOnlyFillInPhoneMemberAllowedForBrambleOrZuzKA() override { return rules.phoneRuleApplies; }
  bool IsOnlyFillInPhoneMemberAllowed() override { return rules.phoneOnly; }

  // The getters read these values, but the setters only append to sent, so a test changes a rule
  // by writing it here.
  struct Rules {
    bool allBanned = false;
    bool flowersBanned = false;
    bool picturesBanned = false;
    uint32_t waitSeconds = 0;
    uint32_t frequencySeconds = 0;
    bool frequencyLimited = false;
    bool phoneRuleApplies = false;
    bool phoneOnly = false;
  } rules;
  // All class-wide requests share one list, which keeps their order across the different kinds.
  std::vector<std::string> sent;
  std::set<uint64_t> banned;
  std::set<uint64_t> blackList;
  std::vector<uint64_t> banToggled;
  std::vector<uint64_t> blackListToggled;
  std::vector<uint64_t> kicked;
};

// Labels as a test defines them. Fetches answer when the test says so, in any order.
struct TagsStandIn : CCoreClassControllerBase, IStudentTagCoreController {
  void GetStudentTagDesc(uint32_t tagId, QString& desc) override {
    // Without a description desc is left untouched, so the caller's own initial text remains.
    if (const auto found = descriptions.find(tagId); found != descriptions.end()) desc = found->second;
  }
  bool GetTextureByTagId(uint32_t, QImage**) override { return false; }
  void GetStuTagByUin(int64_t student, int, CUIClassControllerBase*, TagsCallback callback) override {
    // Several fetches for one student are queued separately, and each needs its own Answer.
    pending.emplace_back(student, std::move(callback));
  }
  bool SetStuTagByUin(int64_t student, int, std::vector<int> tags, QPointer<CUIClassControllerBase>,
                      ResultCallback callback) override {
    // The list has to be copied here before the next line moves it away.
    stored.emplace_back(student, tags);
    known[student] = std::move(tags);
    // known already holds the new list when the callback runs, so a lookup from inside it sees the
    // change.
    if (callback) callback(true);
    return true;
  }
  bool StudentHasGotTag(int64_t student, std::vector<int>& tags) override {
    const auto found = known.find(student);
    // False means that the student has no entry at all; an entry with an empty list still returns
    // true.
    if (found == known.end()) return false;
    tags = found->second;
    return true;
  }
  // Answers the oldest fetch still open for that student.
  void Answer(int64_t student) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->first != student) continue;
      // The callback is taken out and its entry erased before it runs, because it may start
      // another fetch, and growing pending would invalidate the iterator.
      auto callback = std::move(it->second);
      pending.erase(it);
      // For a student without an entry this creates an empty list, so StudentHasGotTag returns
      // true for that student afterwards.
      callback(known[student]);
      return;
    }
  }

  std::map<uint32_t, QString> descriptions;
  std::map<int64_t, std::vector<int>> known;
  std::vector<std::pair<int64_t, TagsCallback>> pending;
  std::vector<std::pair<int64_t, std::vector<int>>> stored;
};

// The teacher's classroom of the local service with the guests listed, the real member menu and hands-up
// controllers, and the permissions and labels as stand-ins.
class MembersTest : public HandsTest {
 protected:
  explicit MembersTest(int guests = 3) : HandsTest(service::Directory::kTeacher, guests) {
    service_.Use<service::MemberActions>();
    service_.Use<service::HandsUp>();
    CZuzContext* context = classroom->GetZuzContext();
    permissions = CreateController<PermissionsStandIn, IPermissionSettingCoreController>(context);
    tags = CreateController<TagsStandIn, IStudentTagCoreController>(context);
    Zuz::Core::AddCoreController(context, "IHandsUpV2CoreController");
    Zuz::Core::AddCoreController(context, "IMemberContextMenuCoreController");
  }

  // The menu's entries: an object name, "-" for a separator, and "!" before a disabled one.
  static std::vector<std::string> Entries(const QMenu& menu) {
    std::vector<std::string> entries;
    for (const QAction* action : menu.actions()) {
      if (action->isSeparator()) {
        entries.push_back("-");
        continue;
      }
      // An entry that opens a submenu is listed under the submenu's object name, as with
      // MenuItem_StudentTag.
      const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
      entries.push_back((action->isEnabled() ? "" : "!") + name.toStdString());
    }
    return entries;
  }
  static QAction* ActionOf(const QMenu& menu, const QString& name) {
    // This compares the action's own object name, not a submenu's, so a name listed by Entries is
    // not necessarily found here. A missing name throws, which lets callers use the result without
    // a null check.
    for (QAction* action : menu.actions()) {
      if (action->objectName() == name) return action;
    }
    throw std::runtime_error("no item " + name.toStdString());
  }

  PermissionsStandIn* permissions = nullptr;
  TagsStandIn* tags = nullptr;
};
