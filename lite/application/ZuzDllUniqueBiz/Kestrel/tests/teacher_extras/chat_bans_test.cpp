/*
 * Sends a student's chat messages to the local service as 0x3a4 requests and checks which of them
 * the class's rules let through. Each row changes the service's rules under its lock, says one
 * line and compares whether it was refused. The rules carry over from row to row, and the
 * service's stored messages are counted at the end.
 */
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/Cmd0x3a4.pb.h"
#include "tests/service/classroom/class_room.h"
#include "tests/service/classroom/permissions.h"

namespace {

using service::Directory;
constexpr uint64_t kStudent = Directory::kStudents[0];

// A student's chat as the local service takes it, under the class's bans and black list.
class ChatBansTest : public KestrelTest {
 protected:
  ChatBansTest() : KestrelTest(kStudent) {
    service_.Use<service::ClassRoom>();
    probe_ = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
  }

  uint32_t Say(const std::string& text) {
    quillon::im::cs::cmd0x3a4::ReqBody request;
    request.mutable_msg_routing_head()->mutable_msg_zuz()->set_uint32_room_id(Directory::kTermId);
    request.mutable_msg_body()->mutable_msg_rich_text()->add_rpt_msg_elems()->mutable_msg_text()->set_bytes_str(text);
    std::string body = request.SerializeAsString();
    Zuz::Net::SendCSRequestViaBuf(probe_, "0x3a4", "chat", body, Collect());
    const Answer answer = NextAnswer();
    quillon::im::cs::cmd0x3a4::RspBody reply;
    // Result 0 means the message was accepted, so a failed or unreadable answer gets ~0u, a value
    // that cannot be mistaken for it.
    if (answer.code != 0 || !reply.ParseFromString(answer.body)) return ~0u;
    return reply.uint32_result();
  }
  void Change(const std::function<void(service::Permissions::Rules&)>& change) {
    // Released on return, before Say waits for the service's answer.
    const auto lock = service_.Lock();
    change(service_.Use<service::Permissions>().rules[Directory::kTermId]);
  }

  CCoreClassControllerBase* probe_ = nullptr;
};

TEST_F(ChatBansTest, BannedAndBlackListedStudentsCannotSpeak) {
  const struct {
    const char* what;
    std::function<void(service::Permissions::Rules&)> change;
    bool refused;
  } kCases[] = {
      {"free", [](auto&) {}, false},
      {"the class banned", [](auto& rules) { rules.all_banned = true; }, true},
      {"the ban lifted", [](auto& rules) { rules.all_banned = false; }, false},
      {"this student banned", [](auto& rules) { rules.banned.insert(kStudent); }, true},
      {"another student banned", [](auto& rules) { rules.banned = {Directory::kStudents[1]}; }, false},
      {"on the black list", [](auto& rules) { rules.black_list.insert(kStudent); }, true},
  };
  for (const auto& [what, change, refused] : kCases) {
    Change(change);
    EXPECT_EQ(Say(what) != 0, refused) << what;
  }
  const auto lock = service_.Lock();
  // The accepted rows are free, the ban lifted, and another student banned, whose change replaces
  // the whole set and so frees kStudent. Refused messages are not stored.
  EXPECT_EQ(service_.Use<service::ClassRoom>().messages.size(), 3u);
}

}  // namespace
