#include <google/protobuf/descriptor.h>

#include <filesystem>

#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/application/eduproto/proto/Cmd0x3a0.pb.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Members = IMemberListAndRoleRightCoreController;
constexpr quint64 kStudent = Directory::kStudents[0];
constexpr char kPushType[] = "quillon.im.s2c.msgtype0x210.submsgtype0x4d.MsgBody";

// The push as protoc writes it from its text form.
std::string Encoded(const std::string& type, const std::string& text) {
  const std::string file =
      google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(type)->file()->name();
  return test_support::OutputOf({"protoc", "-I" + test_support::SourcePath("lite/application/eduproto/proto").string(),
                                 "--encode=" + type, std::filesystem::path(file).filename()},
                                {.input = text});
}

class MemberListTest : public HandsTest {
 protected:
  explicit MemberListTest(int guests = 0) : HandsTest(Directory::kTeacher, guests) {}
  Members& members() { return *classroom->FindController<Members>(); }
  // Waits until the server's list has reached the own record.
  bool Listed() {
    return WaitFor([&] { return members().GetCurrentAllMembers().contains(Directory::kTeacher); });
  }
  void Push(const std::string& text, uint64_t storeSequence) {
    commands_.Send(Directory::kTeacher,
                   {.command = "0x4d", .body = Encoded(kPushType, text), .store_sequence = storeSequence});
    Settle();
  }
  std::string Term() const { return std::to_string(Directory::kTermId); }
};

class CrowdedClassTest : public MemberListTest {
 protected:
  CrowdedClassTest() : MemberListTest(500) {}
};

TEST_F(CrowdedClassTest, TheTeacherPagesInTheClass) {
  ASSERT_TRUE(Listed());
  // The guests were there before the teacher came, and come with the pages, one every 3 s until the list is all but
  // complete.
  // Two pages of 250 bring 500 of the 501, which is within 40 of all: no third page is asked.
  ASSERT_TRUE(WaitFor([&] { return members().GetCurrentAllMembers().size() == 500; }));
  EXPECT_EQ(commands_.Calls("0x6ff_0x510").size(), 2u);
  EXPECT_EQ(members().GetCurrentAllMembers().at(kFirstGuest + 498).nickName, "旁听499");
  EXPECT_EQ(members().GetTotalMemberCount(), 501);
  EXPECT_EQ(members().GetManagerOrTeacherCount(), 1);
  // The own role: the teacher holds the right to speak.
  EXPECT_EQ(members().GetSelfRole(), Zuz::RT_Teacher);
  EXPECT_TRUE(members().IsUinHaveRight(Directory::kTeacher, Zuz::RoleRight::kSpeak));
  EXPECT_FALSE(members().IsUinHaveRight(kStudent, Zuz::RoleRight::kSpeak));
}

// Each kind of change keeps the newest store number per member; an older push of that kind is dropped. The numbers
// differ from push to push, as the channel drops a repeated one before it comes here.
TEST_F(MemberListTest, PushesAddChangeAndRemoveMembersInOrder) {
  ASSERT_TRUE(Listed());
  std::vector<std::pair<quint64, bool>> comings;
  classroom->Listen<Members::Evt_OnMemberEnterOrLeaveClassRoom>(
      [&](const Members::Evt_OnMemberEnterOrLeaveClassRoom& event) { comings.emplace_back(event.uin, event.isEnter); });
  const std::string term = Term();
  struct Row {
    std::string text;
    uint64_t sequence;
  };
  for (const Row& row : {
           Row{"uint32_sub_cmd: 2 msg_subcmd0x2_member_update_list { str_course_abs_id: '" + term +
                   "' uint32_totalcount: 9 rpt_msg_member_update_list { uint32_changetype: 1 uint64_uin: 7001 "
                   "uint32_role: 6 str_nick_name: '小明 &<b>' } }",
               10},
           Row{"uint32_sub_cmd: 3 msg_subcmd0x3_tab_info_changed { uint64_uin: 7001 uint32_tab: 4 }", 20},
           Row{"uint32_sub_cmd: 3 msg_subcmd0x3_tab_info_changed { uint64_uin: 7001 uint32_tab: 2 }", 19},
           Row{"uint32_sub_cmd: 1 msg_subcmd0x1_role_info_changed { uint64_uin: 7001 str_course_abs_id: '" + term +
                   "' uint32_role: 9 }",
               3},
           Row{"uint32_sub_cmd: 2 msg_subcmd0x2_member_update_list { str_course_abs_id: '" + term +
                   "' uint32_totalcount: 4 rpt_msg_member_update_list { uint32_changetype: 0 uint64_uin: 7002 } "
                   "rpt_msg_member_update_list { uint32_changetype: 1 uint64_uin: 7003 } }",
               13},
       }) {
    Push(row.text, row.sequence);
  }
  const Zuz::MemberInfo* member = members().GetMemberInfo(7001);
  ASSERT_TRUE(member);
  EXPECT_EQ(member->nickName, "小明 &<b>");
  EXPECT_EQ(member->label, 4);
  EXPECT_EQ(member->role, Zuz::RT_Monitor);
  EXPECT_EQ(members().GetTotalMemberCount(), 4);
  EXPECT_TRUE(members().GetMemberInfo(7003));
  EXPECT_EQ(comings, (std::vector<std::pair<quint64, bool>>{{7001, true}, {7002, false}, {7003, true}}));

  // An outdated entry holds back the count of its push; the history keeps the leave.
  Push("uint32_sub_cmd: 2 msg_subcmd0x2_member_update_list { str_course_abs_id: '" + term +
           "' uint32_totalcount: 40 rpt_msg_member_update_list { uint32_changetype: 0 uint64_uin: 7001 } "
           "rpt_msg_member_update_list { uint32_changetype: 1 uint64_uin: 7003 } }",
       11);
  EXPECT_FALSE(members().GetMemberInfo(7001));
  EXPECT_EQ(members().GetTotalMemberCount(), 4);
  EXPECT_EQ(members().GetHistoryMemberInfo().at(7001).timeline.size(), 2u);
}

// A list of another class means that the server still counts the user there: it is told once in 5 s, and never for
// a course id that reads as none or as this class.
TEST_F(MemberListTest, AForeignClassIsLeftOnceAndNeverThisOne) {
  ASSERT_TRUE(Listed());
  commands_.ForgetCalls();
  for (const char* course : {"12345", "12345", "0", "junk"}) {
    Push(std::string("uint32_sub_cmd: 2 msg_subcmd0x2_member_update_list { str_course_abs_id: '") + course +
             "' rpt_msg_member_update_list { uint32_changetype: 1 uint64_uin: 7100 } }",
         0);
  }
  std::vector<uint32_t> left;
  for (const service::Call& call : commands_.Calls("0x3a0")) {
    quillon::im::cs::cmd0x3a0::ReqBody request;
    ASSERT_TRUE(request.ParseFromString(call.body));
    if (request.has_msg_subcmd0xf_req_leave_room())
      left.push_back(request.msg_subcmd0xf_req_leave_room().uint32_course_id());
  }
  EXPECT_EQ(left, std::vector<uint32_t>{12345});
  EXPECT_FALSE(members().GetMemberInfo(7100));
}

TEST_F(MemberListTest, PushesThatDoNotParseChangeNothing) {
  ASSERT_TRUE(Listed());
  const size_t before = members().GetCurrentAllMembers().size();
  for (const std::string& body : {std::string("\xff\xff\xff"), std::string("\x12\x05\x08", 3), std::string()}) {
    commands_.Send(Directory::kTeacher, {.command = "0x4d", .body = body});
    commands_.Send(Directory::kTeacher, {.command = "0x6c", .body = body});
  }
  Settle();
  EXPECT_EQ(members().GetCurrentAllMembers().size(), before);
}

}  // namespace
