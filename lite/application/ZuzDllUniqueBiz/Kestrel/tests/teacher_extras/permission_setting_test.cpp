/*
 * Drives the permission controller of a class through its three sources of rules: pushes from the
 * server, fetches of the stored settings, and its own setters. The fixture opens the class, adds a
 * room double with a fixed id and then the controller, and records each settings event in events_.
 * Pushes go through commands_, scripted replies take the place of the local service's answers, and
 * the service's own rules can be set or read under its lock. Tests wait for replies or pushes
 * before checking, because requests are answered asynchronously.
 */
#include <QLabel>

#include "lite/application/Brisa/ZuzWidgets/toast_widget.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/permission_setting.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/Cmd0x3af.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3ba.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x509.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x5e.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xb8.pb.h"
#include "tests/service/classroom/permissions.h"
#include "tests/service/requests/classes.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Permissions = IPermissionSettingCoreController;
namespace standard = quillon::im::s2c::msgtype0x210::submsgtype0x5e;
namespace d12 = quillon::im::s2c::msgtype0x210::submsgtype0xb8;

// The black-list requests carry this id as their class id, which is how the fetch test recognises
// it.
constexpr uint32_t kRoom = 7001;
constexpr uint64_t kStudent = Directory::kStudents[0];
// The standard pushes carry the class id as text, the D12 ones below as a number.
const std::string kTerm = std::to_string(Directory::kTermId);

struct RoomWithId : VideoRoomDouble {
  unsigned GetAVRoomID() override { return kRoom; }
};

bool ToastShows(const QString& text) {
  return WaitFor([&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      const auto* label = dynamic_cast<CShowToast*>(window) ? window->findChild<QLabel*>("CShowToastText") : nullptr;
      if (label && window->isVisible() && label->text() == text) return true;
    }
    return false;
  });
}

class PermissionSettingTest : public KestrelTest {
 protected:
  explicit PermissionSettingTest(CZuzContext::ContextType type = CZuzContext::kCourse | CZuzContext::kTeacherOrMgr) {
    SetCommonPairs(R"({"net_request_check": "0"})");
    service_.Use<service::Permissions>();
    probe_ = OpenClassRoom(type);
    // The room double goes in before the permission controller, which takes the room id for its
    // black-list requests from it.
    CreateController<RoomWithId, IVideoRoomCoreController>(probe_->GetZuzContext());
    permissions_ = dynamic_cast<Permissions*>(
        Zuz::Core::AddCoreController(probe_->GetZuzContext(), "IPermissionSettingCoreController"));
    if (!permissions_) throw std::runtime_error("no permission controller");
    probe_->Listen<Permissions::Evt_AllMemberSpeakSettingsChanged>(
        [this](const Permissions::Evt_AllMemberSpeakSettingsChanged& event) { events_.push_back(event); });
  }

  // Settle lets the push be handled before the caller looks at the rules; it is also the only wait
  // for pushes that must change nothing, for which there is no sign to wait for.
  void Push(const std::string& command, const google::protobuf::Message& body, uint64_t storeSequence) {
    commands_.Send(Directory::kTeacher,
                   {.command = command, .body = body.SerializeAsString(), .store_sequence = storeSequence});
    Settle();
  }

  // The six flags of the last event, as a text of 0 and 1, or "none".
  std::string LastEvent() const {
    if (events_.empty()) return "none";
    const auto& e = events_.back();
    std::string flags;
    // Order: speaking, flowers, pictures, waiting time, frequency, phone. A changed frequency thus
    // reads 000010 and a changed waiting time 000100.
    for (bool flag : {e.bSpeakBanChanged, e.bSendFlowerBanChanged, e.bSendCustomPicBanChanged,
                      e.bWaitTimeToSpeakChanged, e.bSpeakFrequencyChanged, e.bOnlyFillInPhoneChanged})
      flags += flag ? '1' : '0';
    return flags;
  }

  CCoreClassControllerBase* probe_ = nullptr;
  Permissions* permissions_ = nullptr;
  std::vector<Permissions::Evt_AllMemberSpeakSettingsChanged> events_;
};

// Builds the message of one sub-command and fills only the fields set for it here: uin counts for
// 1 and 6, seconds for 4 and 5. Type 1 means the whole class and 0 a single member.
// StandardPush(4, kTerm, 1, 1, 0, 30) is a frequency limit of 30 seconds for everyone.
standard::MsgBody StandardPush(uint32_t subCmd, const std::string& term, uint32_t flag, uint32_t type = 1,
                               uint64_t uin = 0, uint32_t seconds = 0) {
  standard::MsgBody body;
  body.set_uint32_subcmd(subCmd);
  switch (subCmd) {
    case 1: {
      auto& change = *body.mutable_msg_subcmd0x1_push_info_change();
      change.set_uint64_uin(uin), change.set_str_course_abs_id(term), change.set_uint32_flag(flag);
      change.set_uint32_type(type);
      break;
    }
    case 2: {
      auto& change = *body.mutable_msg_subcmd0x2_push_pic_change();
      change.set_str_course_abs_id(term), change.set_uint32_flag(flag), change.set_uint32_type(type);
      break;
    }
    case 3: {
      auto& change = *body.mutable_msg_subcmd0x3_push_flower_change();
      change.set_str_course_abs_id(term), change.set_uint32_flag(flag), change.set_uint32_type(type);
      break;
    }
    case 4: {
      auto& change = *body.mutable_msg_subcmd0x4_push_frequency_change();
      change.set_str_course_abs_id(term), change.set_uint32_flag(flag), change.set_uint32_type(type);
      change.set_uint32_second(seconds);
      break;
    }
    case 5:
      body.mutable_msg_subcmd0x5_push_enterlimit_chage()->set_uint32_course_id(QString::fromStdString(term).toUInt());
      body.mutable_msg_subcmd0x5_push_enterlimit_chage()->set_uint32_second(seconds);
      break;
    case 6:
      body.mutable_msg_subcmd0x6_push_black_change()->set_uint64_uin(uin);
      body.mutable_msg_subcmd0x6_push_black_change()->set_str_course_abs_id(term);
      body.mutable_msg_subcmd0x6_push_black_change()->set_uint32_flag(flag);
      break;
    case 7:
      body.mutable_msg_subcmd0x7_push_phone_change()->set_str_course_abs_id(term);
      body.mutable_msg_subcmd0x7_push_phone_change()->set_uint32_flag(flag);
      break;
  }
  return body;
}

// Pushes as protoc encodes them, in order; each row says what the getters and the event show after it.
TEST_F(PermissionSettingTest, StandardPushesChangeTheRulesOfTheirOwnClassInOrder) {
  // Writes the getters as one text: letters for the class rules, then frequency/waiting seconds,
  // then b, x and p for the student's ban, the black list and the phone rule. S--L30/20b-- is a
  // banned class with a 30-second limit, a 20-second wait and a banned student.
  const auto state = [this] {
    return std::string() + (permissions_->IsAllMemberSpeakBanned() ? 'S' : '-') +
           (permissions_->IsAllMemberSendFlowerBanned() ? 'F' : '-') +
           (permissions_->IsAllMemberSendCustomPicBanned() ? 'P' : '-') +
           (permissions_->IsAllMemberSpeakFrequencyLimited() ? 'L' : '-') +
           std::to_string(permissions_->GetAllMemberSpeakFrequencyLimit()) + "/" +
           std::to_string(permissions_->GetAllMemberWaitTimeToSpeak()) +
           (permissions_->IsSpeakBanned(kStudent) ? 'b' : '-') +
           (permissions_->IsUserInBlackList(kStudent) ? 'x' : '-') +
           (permissions_->IsOnlyFillInPhoneMemberAllowed() ? 'p' : '-');
  };
  // Rows build on each other. Pictures at 5 are dropped because 7 was taken before, while 8 is
  // newer and counts. The member's ban at 3 is taken although the class's ban came at 9, so the
  // two do not share a sequence. Two flower pushes at 0 in a row both count. The last three rows
  // carry no text equal to this class's id and leave everything as it was.
  const struct {
    const char* what;
    standard::MsgBody body;
    uint64_t storeSequence;
    const char* state;
    const char* event;
  } kCases[] = {
      {"flowers banned", StandardPush(3, kTerm, 1), 0, "-F--0/0---", "010000"},
      {"flowers allowed", StandardPush(3, kTerm, 0), 0, "----0/0---", "010000"},
      {"pictures at 7", StandardPush(2, kTerm, 1), 7, "--P-0/0---", "001000"},
      {"pictures at 5 are stale", StandardPush(2, kTerm, 0), 5, "--P-0/0---", "001000"},
      {"pictures at 8", StandardPush(2, kTerm, 0), 8, "----0/0---", "001000"},
      {"class banned at 9", StandardPush(1, kTerm, 1), 9, "S---0/0---", "100000"},
      {"a member banned at 3", StandardPush(1, kTerm, 1, 0, kStudent), 3, "S---0/0b--", "100000"},
      {"the member banned again", StandardPush(1, kTerm, 1, 0, kStudent), 4, "S---0/0b--", "100000"},
      {"frequency of one member", StandardPush(4, kTerm, 1, 0, 0, 30), 0, "S---0/0b--", "100000"},
      {"frequency", StandardPush(4, kTerm, 1, 1, 0, 30), 0, "S--L30/0b--", "000010"},
      {"wait", StandardPush(5, kTerm, 0, 1, 0, 20), 0, "S--L30/20b--", "000100"},
      {"black list", StandardPush(6, kTerm, 1, 1, kStudent), 0, "S--L30/20bx-", "000100"},
      {"phone rule, not shown", StandardPush(7, kTerm, 1), 0, "S--L30/20bxp", "000100"},
      {"another class", StandardPush(3, "100500102", 1), 0, "S--L30/20bxp", "000100"},
      {"a leading zero", StandardPush(2, "0" + kTerm, 1), 0, "S--L30/20bxp", "000100"},
      {"a text that is no number", StandardPush(1, "class", 0), 0, "S--L30/20bxp", "000100"},
  };
  for (const auto& [what, body, storeSequence, expected, event] : kCases) {
    Push("0x5e", body, storeSequence);
    EXPECT_EQ(state(), expected) << what;
    // An event stays the last one until another comes, so a row without its own event repeats the
    // text of an earlier row.
    EXPECT_EQ(LastEvent(), event) << what;
  }
  // The seven come from flowers twice, pictures at 7 and 8, the class ban, the frequency and the
  // wait. This count is what shows that the member bans raised none, since their rows also expect
  // 100000.
  EXPECT_EQ(events_.size(), 7u);
}

TEST_F(PermissionSettingTest, AnUnreadablePushChangesNothing) {
  // The body breaks off before a whole protobuf message, so parsing fails and neither a rule nor
  // an event may come of it.
  commands_.Send(Directory::kTeacher, {.command = "0x5e", .body = "\x0a\xff\xff", .store_sequence = 0});
  Settle();
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(permissions_->IsAllMemberSpeakBanned());
}

class D12PermissionSettingTest : public PermissionSettingTest {
 protected:
  D12PermissionSettingTest()
      : PermissionSettingTest(CZuzContext::kCourse | CZuzContext::kTeacherOrMgr | CZuzContext::kD12) {}
};

TEST_F(D12PermissionSettingTest, PushesOfTheD12FamilyKeepTheFrequencyLimitOn) {
  d12::MsgBody frequency;
  frequency.set_uint32_subcmd(4);
  frequency.mutable_msg_subcmd0x4_push_frequency_change()->set_uint32_type(1);
  // The flag is 0, yet the limit must read as on with 30 seconds for this family of pushes.
  frequency.mutable_msg_subcmd0x4_push_frequency_change()->set_uint32_flag(0);
  frequency.mutable_msg_subcmd0x4_push_frequency_change()->set_uint32_second(30);
  Push("0xb8", frequency, 0);
  EXPECT_TRUE(permissions_->IsAllMemberSpeakFrequencyLimited());
  EXPECT_EQ(permissions_->GetAllMemberSpeakFrequencyLimit(), 30u);

  d12::MsgBody ban;
  ban.set_uint32_subcmd(1);
  ban.mutable_msg_subcmd0x1_push_info_change()->set_uint32_termid(Directory::kTermId + 1);
  // One above the class's own term, so this ban belongs to another class and must not be taken;
  // the same message with the right term is taken below.
  ban.mutable_msg_subcmd0x1_push_info_change()->set_uint32_flag(1);
  ban.mutable_msg_subcmd0x1_push_info_change()->set_uint32_type(1);
  Push("0xb8", ban, 0);
  EXPECT_FALSE(permissions_->IsAllMemberSpeakBanned());
  ban.mutable_msg_subcmd0x1_push_info_change()->set_uint32_termid(Directory::kTermId);
  Push("0xb8", ban, 0);
  EXPECT_TRUE(permissions_->IsAllMemberSpeakBanned());

  d12::MsgBody flower;
  flower.set_uint32_subcmd(3);
  flower.mutable_msg_subcmd0x3_push_flower_change()->set_str_course_abs_id(Directory::kTermId);
  flower.mutable_msg_subcmd0x3_push_flower_change()->set_uint32_type(1);
  flower.mutable_msg_subcmd0x3_push_flower_change()->set_uint32_flag(1);
  Push("0xb8", flower, 0);
  EXPECT_TRUE(permissions_->IsAllMemberSendFlowerBanned());
  EXPECT_EQ(LastEvent(), "010000");
  // The standard family's push is not listened to here.
  Push("0x5e", StandardPush(3, kTerm, 0), 0);
  EXPECT_TRUE(permissions_->IsAllMemberSendFlowerBanned());
}

// The rules as the local service keeps them, fetched after entering the room.
TEST_F(PermissionSettingTest, AFetchTakesEveryRuleAndTheWholeBlackListInPages) {
  {
    const auto lock = service_.Lock();
    auto& rules = service_.Use<service::Permissions>().rules[Directory::kTermId];
    // Single banned members, which must not make the class as a whole read as banned.
    rules.banned = {30001, 30002, 30003};
    rules.flowers_banned = true;
    rules.frequency_limited = true;
    rules.frequency_seconds = 15;
    rules.wait_seconds = 60;
    // One hundred ids fill two pages of 50, so the starts are 0, 50 and 100, and the empty third
    // page ends the paging.
    for (uint64_t uin = 40000; uin < 40100; ++uin) rules.black_list.insert(uin);
  }
  permissions_->FetchPermissionSetting();
  ASSERT_TRUE(WaitFor([&] { return commands_.Calls("0x3ba").size() == 3; }));
  Settle();
  EXPECT_TRUE(permissions_->IsSpeakBanned(30002));
  EXPECT_FALSE(permissions_->IsAllMemberSpeakBanned());
  EXPECT_TRUE(permissions_->IsAllMemberSendFlowerBanned());
  EXPECT_FALSE(permissions_->IsAllMemberSendCustomPicBanned());
  EXPECT_TRUE(permissions_->IsAllMemberSpeakFrequencyLimited());
  EXPECT_EQ(permissions_->GetAllMemberSpeakFrequencyLimit(), 15u);
  EXPECT_EQ(permissions_->GetAllMemberWaitTimeToSpeak(), 60u);
  EXPECT_TRUE(permissions_->IsUserInBlackList(40000));
  EXPECT_TRUE(permissions_->IsUserInBlackList(40099));
  std::vector<uint32_t> starts;
  for (const auto& call : commands_.Calls("0x3ba")) {
    quillon::im::cs::cmd0x3ba::ReqBody request;
    ASSERT_TRUE(request.ParseFromString(call.body));
    EXPECT_EQ(request.uint64_classid(), kRoom);
    starts.push_back(request.msg_subcmd0x3_req_blacklist().uint32_fromidx());
  }
  EXPECT_EQ(starts, (std::vector<uint32_t>{0, 50, 100}));
  // A fetch fills the rules without raising the settings event.
  EXPECT_TRUE(events_.empty());
}

// A server that answers known ids again must not keep the paging going, and a new run ends the old one.
TEST_F(PermissionSettingTest, BlackListPagesStartWhereTheLastEndedAndOneRunGoesAtATime) {
  const auto page = [](std::vector<uint64_t> uins) {
    quillon::im::cs::cmd0x3ba::RspBody reply;
    reply.set_uint32_sub_cmd(3);
    for (uint64_t uin : uins) reply.mutable_msg_subcmd0x3_rsp_blacklist()->add_rpt_uint64_uin_list(uin);
    return service::Reply::Of(reply);
  };
  commands_.Script("0x3ba", page({1, 2}));
  commands_.Script("0x3ba", page({1, 2}));
  commands_.Script("0x3ba", page({}));
  // Entering the room starts the fetch by itself, with no call of FetchPermissionSetting.
  IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult entered;
  probe_->FireEvent(entered);
  ASSERT_TRUE(WaitFor([&] { return commands_.Calls("0x3ba").size() == 3; }));
  std::vector<uint32_t> starts;
  for (const auto& call : commands_.Calls("0x3ba")) {
    quillon::im::cs::cmd0x3ba::ReqBody request;
    ASSERT_TRUE(request.ParseFromString(call.body));
    starts.push_back(request.msg_subcmd0x3_req_blacklist().uint32_fromidx());
  }
  // The next start grows by the ids received, known or not: 0 + 2 = 2, then 2 + 2 = 4, where the
  // empty page ends the run. Counting only new ids would ask for 2 again and again.
  EXPECT_EQ(starts, (std::vector<uint32_t>{0, 2, 4}));
  EXPECT_TRUE(permissions_->IsUserInBlackList(2));

  // Two entries at once: the first run's second page is never asked for.
  commands_.ForgetCalls();
  commands_.Script("0x3ba", page({5}));
  commands_.Script("0x3ba", page({6}));
  commands_.Script("0x3ba", page({}));
  // The two firings send one first page each. {5} answers the run that has been replaced and is
  // dropped, {6} answers the new run, and {} ends it, which makes the three calls.
  probe_->FireEvent(entered);
  probe_->FireEvent(entered);
  ASSERT_TRUE(WaitFor([&] { return commands_.Calls("0x3ba").size() == 3; }));
  Settle();
  EXPECT_FALSE(permissions_->IsUserInBlackList(5));
  EXPECT_TRUE(permissions_->IsUserInBlackList(6));
  // The finished run replaces the list, so id 2 of the earlier one is gone.
  EXPECT_FALSE(permissions_->IsUserInBlackList(2));
}

TEST_F(PermissionSettingTest, SettersAskTheServerAndTheRulesFollowItsPush) {
  {
    const auto lock = service_.Lock();
    service_.Use<service::Classes>().SetPresence(Directory::kTermId, Directory::kTeacher, true);
  }
  // Empty until the callback runs, which keeps not yet answered apart from answered with false.
  std::optional<bool> result;
  permissions_->SetAllMemberSpeakBan(true, [&](bool ok) { result = ok; });
  ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  // The reply has come, but the rule itself changes with the push, which needs a wait of its own.
  ASSERT_TRUE(WaitFor([&] { return permissions_->IsAllMemberSpeakBanned(); }));
  EXPECT_EQ(LastEvent(), "100000");

  permissions_->ChangeUserBanSpeakStatus(kStudent);
  ASSERT_TRUE(WaitFor([&] { return permissions_->IsSpeakBanned(kStudent); }));
  permissions_->ChangeUserBanSpeakStatus(kStudent);
  ASSERT_TRUE(WaitFor([&] { return !permissions_->IsSpeakBanned(kStudent); }));

  permissions_->SetAllMemberWaitTimeToSpeak(45);
  permissions_->SetAllMemberSendCustomPicBan(true);
  permissions_->SetAllMemberSpeakFrequency(true, 10);
  // Only the last of the three requests is waited for. The waiting time and the picture ban are
  // then checked at once, which relies on the pushes coming in the order of the calls.
  ASSERT_TRUE(WaitFor([&] { return permissions_->IsAllMemberSpeakFrequencyLimited(); }));
  EXPECT_EQ(permissions_->GetAllMemberWaitTimeToSpeak(), 45u);
  EXPECT_TRUE(permissions_->IsAllMemberSendCustomPicBanned());
  // Switching the limit off shows at once.
  permissions_->SetAllMemberSpeakFrequency(false, 0);
  EXPECT_FALSE(permissions_->IsAllMemberSpeakFrequencyLimited());
  // The seconds of the last limit stay at 10; the 0 passed while switching off does not replace
  // them.
  EXPECT_EQ(permissions_->GetAllMemberSpeakFrequencyLimit(), 10u);

  std::optional<bool> listed;
  permissions_->ChangeUserBlackListStatus(kStudent, [&](bool ok) { listed = ok; });
  ASSERT_TRUE(WaitFor([&] { return listed.has_value(); }));
  EXPECT_TRUE(*listed);
  // No further wait: the list already holds the change when the callback has run, unlike the rules
  // that follow a push.
  EXPECT_TRUE(permissions_->IsUserInBlackList(kStudent));
  listed.reset();
  permissions_->ChangeUserBlackListStatus(kStudent, [&](bool ok) { listed = ok; });
  ASSERT_TRUE(WaitFor([&] { return listed.has_value(); }));
  EXPECT_FALSE(permissions_->IsUserInBlackList(kStudent));

  // The phone-number rule does not apply to this class, so nothing goes out for it.
  const size_t sent = commands_.Calls("0x3af").size();
  permissions_->SetOnlyFillInPhoneMemberAllowed(true);
  permissions_->KickUser(kStudent);
  Settle();
  EXPECT_EQ(commands_.Calls("0x3af").size(), sent);
  const auto lock = service_.Lock();
  const auto& rules = service_.Use<service::Permissions>().rules[Directory::kTermId];
  EXPECT_TRUE(rules.all_banned);
  EXPECT_TRUE(rules.pictures_banned);
  // Shows that switching off reached the server too and was not only displayed here.
  EXPECT_FALSE(rules.frequency_limited);
  EXPECT_TRUE(rules.black_list.empty());
  EXPECT_TRUE(rules.kicked.contains(kStudent));
}

// What a failed reply to each setter shows, through the shared reply check.
TEST_F(PermissionSettingTest, FailedRepliesShowTheCheckAsAToastAndCallBackFalse) {
  // Sub-command 2 is not the one the speak-ban setter expects back, so the check reports a
  // mismatch; 3 below does fit the flower setter, so there the result 5 is reported.
  quillon::im::cs::cmd0x3af::RspBody otherSubCommand;
  otherSubCommand.set_uint32_sub_cmd(2);
  quillon::im::cs::cmd0x3af::RspBody businessError;
  businessError.set_uint32_sub_cmd(3);
  businessError.set_int32_result(5);
  const struct {
    service::Reply reply;
    std::function<void(Permissions&, std::function<void(bool)>)> act;
    QString toast;
  } kCases[] = {
      {{.code = 0},
       [](Permissions& p, auto done) { p.SetAllMemberSpeakBan(true, done); },
       "更改课堂禁言设置失败: 协议回包为空，请稍后重试(042-116.1)"},
      {{.code = 9508},
       [](Permissions& p, auto done) { p.SetAllMemberSpeakBan(true, done); },
       "更改课堂禁言设置失败,code:9508(网络超时,请检查网络)"},
      {service::Reply::Of(otherSubCommand), [](Permissions& p, auto done) { p.SetAllMemberSpeakBan(false, done); },
       "更改课堂禁言设置失败：回包子命令不匹配，请稍后重试(042-116.4)"},
      {service::Reply::Of(businessError),
       [](Permissions& p, auto done) {
         // This setter is called without a callback, so the row reports false itself to satisfy
         // the loop; the toast is what it tests.
         p.SetAllMemberSendFlowerBan(true);
         done(false);
       },
       "更改课堂禁止献花设置失败：业务错误5，请稍后重试(042-116.3)"},
  };
  for (const auto& [reply, act, toast] : kCases) {
    // The reply must be scripted before the setter runs, or the local service would answer the
    // request by its own rules.
    commands_.Script("0x3af", reply);
    std::optional<bool> result;
    act(*permissions_, [&](bool ok) { result = ok; });
    EXPECT_TRUE(ToastShows(toast)) << toast.toStdString();
    ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
  }
  EXPECT_FALSE(permissions_->IsAllMemberSpeakBanned());
  EXPECT_FALSE(permissions_->IsAllMemberSendFlowerBanned());
}

TEST_F(PermissionSettingTest, AFailedFrequencyChangeFetchesTheServersLimitAgain) {
  {
    const auto lock = service_.Lock();
    auto& rules = service_.Use<service::Permissions>().rules[Directory::kTermId];
    rules.frequency_limited = true;
    rules.frequency_seconds = 20;
  }
  commands_.Script("0x3af", {.code = 0});
  permissions_->SetAllMemberSpeakFrequency(false, 0);
  // Off shows at once, before the answer; the failure then sets off a fetch, which brings back the
  // server's 20 seconds.
  EXPECT_FALSE(permissions_->IsAllMemberSpeakFrequencyLimited());
  EXPECT_TRUE(ToastShows("更改课堂发言频率设置失败: 协议回包为空，请稍后重试(042-116.1)"));
  ASSERT_TRUE(WaitFor([&] { return permissions_->IsAllMemberSpeakFrequencyLimited(); }));
  EXPECT_EQ(permissions_->GetAllMemberSpeakFrequencyLimit(), 20u);
}

TEST_F(PermissionSettingTest, ABlackListRefusalCallsBackFalseAndKeepsTheList) {
  quillon::im::cs::cmd0x3ba::RspBody noRight;
  noRight.set_uint32_sub_cmd(1);
  noRight.set_int32_result(109);
  commands_.Script("0x3ba", service::Reply::Of(noRight));
  std::optional<bool> result;
  permissions_->ChangeUserBlackListStatus(kStudent, [&](bool ok) { result = ok; });
  ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  EXPECT_FALSE(permissions_->IsUserInBlackList(kStudent));
}

// A teacher's class learns from the term details whether the phone-number rule applies.
TEST_F(PermissionSettingTest, AKeyAccountClassShowsAndFetchesThePhoneNumberRule) {
  // The term lookup sends this course id as cid, so it must be set before the fetch.
  probe_->GetZuzContext()->SetExtData({{"cid", Directory::kCourseId}});
  {
    const auto lock = service_.Lock();
    auto& permissions = service_.Use<service::Permissions>();
    // Marking the term as a key account is what makes the rule apply; phone_only is only its
    // value, which an ordinary class does not ask for.
    permissions.key_account_terms.insert(Directory::kTermId);
    permissions.rules[Directory::kTermId].phone_only = true;
  }
  permissions_->FetchPermissionSetting();
  ASSERT_TRUE(WaitFor([&] { return permissions_->IsOnlyFillInPhoneMemberAllowed(); }));
  EXPECT_TRUE(permissions_->IsShowOnlyFillInPhoneMemberAllowedForBrambleOrZuzKA());
  const auto lookups = service_.http().Requests("*", service::Permissions::kTermDetailPath);
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].Parameter("cid"), std::to_string(Directory::kCourseId));
  EXPECT_EQ(lookups[0].Parameter("term_id_list"), "[" + kTerm + "]");
}

TEST_F(PermissionSettingTest, AnOrdinaryClassLeavesThePhoneNumberRuleHidden) {
  probe_->GetZuzContext()->SetExtData({{"cid", Directory::kCourseId}});
  permissions_->FetchPermissionSetting();
  ASSERT_TRUE(
      WaitFor([&] { return service_.http().Requests("*", service::Permissions::kTermDetailPath).size() == 1; }));
  // The loop below looks for a request that must not be sent, so one sent late has to get its
  // chance to arrive first.
  Settle();
  EXPECT_FALSE(permissions_->IsShowOnlyFillInPhoneMemberAllowedForBrambleOrZuzKA());
  for (const auto& call : commands_.Calls("0x6ff_0x509")) {
    quillon::im::cs::cmd0x6ff::subcmd0x509::ReqBody request;
    ASSERT_TRUE(request.ParseFromString(call.body));
    // Sub-command 7 belongs to the phone-number rule and has no business in an ordinary class.
    EXPECT_NE(request.uint32_sub_cmd(), 7u);
  }
}

}  // namespace
