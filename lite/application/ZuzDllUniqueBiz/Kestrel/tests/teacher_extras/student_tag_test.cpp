/*
 * Checks the classroom controller that keeps students' tags: the tag definitions, one student's
 * tag list, the badge images and the callbacks. The fixture puts a tag service behind the
 * classroom and a video room double in its context, then adds the controller under test.
 * Definitions are requested when the room-entered event fires, so tests that need them call
 * EnterRoom or fire that event first. Fetch and Set turn the asynchronous calls into plain
 * results, and scripted 0x3be replies stand in for the service where a test needs an odd answer.
 */
#include <QImage>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_tags.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/Cmd0x3be.pb.h"
#include "tests/service/classroom/student_tags.h"

namespace {

using service::Directory;
using test_support::WaitFor;
namespace tag = quillon::im::cs::cmd0x3be;

constexpr int64_t kStudent = static_cast<int64_t>(Directory::kStudents[0]);

class StudentTagTest : public KestrelTest {
 protected:
  StudentTagTest() {
    SetCommonPairs(R"({"net_request_check": "0"})");
    service_.Use<service::StudentTags>();
    probe_ = OpenClassRoom();
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(probe_->GetZuzContext());
    tags_ = dynamic_cast<IStudentTagCoreController*>(
        Zuz::Core::AddCoreController(probe_->GetZuzContext(), "IStudentTagCoreController"));
    // Throws because a fatal gtest assertion cannot be used in a constructor.
    if (!tags_) throw std::runtime_error("no student-tag controller");
    // Passed along with requests as the window that asks; the last test deletes it to see that its
    // callbacks go with it.
    asker_ = new CUIClassControllerBase(nullptr);
  }
  ~StudentTagTest() override { delete asker_; }

  // The definitions arrive asynchronously, so a non-empty text for tag 1 is taken as the sign that
  // they are in.
  void EnterRoom() {
    probe_->FireEvent(IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult());
    ASSERT_TRUE(WaitFor([&] { return !Description(1).isEmpty(); }));
  }
  QString Description(uint32_t id) {
    QString description;
    tags_->GetStudentTagDesc(id, description);
    return description;
  }
  // nullopt means that no callback came in time, which keeps a missing answer apart from an answer
  // with an empty list.
  std::optional<std::vector<int>> Fetch() {
    std::optional<std::vector<int>> got;
    tags_->GetStuTagByUin(kStudent, 0, asker_, [&](std::vector<int> tags) { got = tags; });
    if (!WaitFor([&] { return got.has_value(); })) return std::nullopt;
    return got;
  }
  // False covers both a callback that reported failure and one that did not come in time.
  bool Set(std::vector<int> tags) {
    std::optional<bool> result;
    tags_->SetStuTagByUin(kStudent, 0, tags, asker_, [&](bool ok) { result = ok; });
    return WaitFor([&] { return result.has_value(); }) && *result;
  }

  CCoreClassControllerBase* probe_ = nullptr;
  IStudentTagCoreController* tags_ = nullptr;
  CUIClassControllerBase* asker_ = nullptr;
};

TEST_F(StudentTagTest, TheTeacherSetsAStudentsTagsAndAnyoneReadsThemBack) {
  EnterRoom();
  EXPECT_EQ(Description(2), "积极发言");
  EXPECT_EQ(Description(9), "");
  std::vector<int> known;
  // No list has been fetched yet, so the cache has no entry for the student, which differs from an
  // entry with no tags.
  EXPECT_FALSE(tags_->StudentHasGotTag(kStudent, known));
  EXPECT_EQ(Fetch(), std::vector<int>{});

  ASSERT_TRUE(Set({3, 1}));
  EXPECT_TRUE(tags_->StudentHasGotTag(kStudent, known));
  EXPECT_EQ(known, (std::vector<int>{3, 1}));
  EXPECT_EQ(Fetch(), (std::vector<int>{3, 1}));

  // An empty list goes out as the single tag 0 and clears them.
  ASSERT_TRUE(Set({}));
  tag::ReqBody request;
  ASSERT_TRUE(request.ParseFromString(commands_.Calls("0x3be").back().body));
  EXPECT_EQ(std::vector<uint32_t>(request.msg_subcmd0x3_req_set_stu_tables().tab_ids().begin(),
                                  request.msg_subcmd0x3_req_set_stu_tables().tab_ids().end()),
            std::vector<uint32_t>{0});
  // True with an empty list: the student is now known to have no tags.
  EXPECT_TRUE(tags_->StudentHasGotTag(kStudent, known));
  EXPECT_TRUE(known.empty());
  // The service's table is read under its lock, which is held to the end of the test.
  const auto lock = service_.Lock();
  EXPECT_TRUE(service_.Use<service::StudentTags>().tags[Directory::kTermId][kStudent].empty());
}

TEST_F(StudentTagTest, BadgesAreRoundAndColouredByTagAndMadeOnlyForDefinedTags) {
  QImage* badge = nullptr;
  // Without definitions no badge is made, even for an id that is defined later.
  EXPECT_FALSE(tags_->GetTextureByTagId(1, &badge));
  EnterRoom();
  ASSERT_TRUE(tags_->GetTextureByTagId(1, &badge));
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->size(), QSize(20, 20));
  EXPECT_EQ(qAlpha(badge->pixel(0, 0)), 0);  // Outside the circle.
  // Left of the middle, where the letter does not reach.
  EXPECT_EQ(QColor(badge->pixel(2, 10)).name(), "#ff6000");
  QImage* again = nullptr;
  ASSERT_TRUE(tags_->GetTextureByTagId(1, &again));
  // The second request returns the same image, so a caller's pointer refers to a shared badge and
  // not to a copy of its own.
  EXPECT_EQ(again, badge);
  ASSERT_TRUE(tags_->GetTextureByTagId(5, &badge));
  EXPECT_EQ(QColor(badge->pixel(2, 10)).name(), "#8286e7");
  EXPECT_FALSE(tags_->GetTextureByTagId(6, &badge));
}

// Replies as the server might give them, against what the cache and the callback show afterwards.
TEST_F(StudentTagTest, RepliesChangeTheCacheOnlyWhenTheyConfirm) {
  // The payload is the same whatever subCmd says, so a reply with a different sub-command can be
  // wrong in that respect alone.
  const auto definitions = [](std::vector<std::pair<uint32_t, std::string>> entries, uint32_t subCmd = 1) {
    tag::RspBody reply;
    reply.set_uint32_sub_cmd(subCmd);
    for (const auto& [id, text] : entries) {
      auto& entry = *reply.mutable_msg_subcmd0x1_rsp_stutab_desc()->add_rpt_msg_stutab_desc();
      entry.set_uint32_tab_id(id);
      entry.set_str_tab_desc(text);
    }
    return service::Reply::Of(reply);
  };
  // Tag 7 is the last entry; once its text is known, the empty text for tag 1 means that the reply
  // was handled and not that it is still on its way.
  commands_.Script("0x3be", definitions({{0, "零"}, {1, ""}, {7, "七"}}));
  probe_->FireEvent(IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult());
  ASSERT_TRUE(WaitFor([&] { return Description(7) == "七"; }));
  EXPECT_EQ(Description(1), "");
  QImage* badge = nullptr;
  ASSERT_TRUE(tags_->GetTextureByTagId(7, &badge));
  EXPECT_EQ(QColor(badge->pixel(2, 10)).name(), "#ed4c72");
  commands_.Script("0x3be", definitions({{7, "其他"}}, 2));
  probe_->FireEvent(IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult());
  // The expected result is that nothing changes, so there is no condition to wait for; Settle
  // gives the reply time to be handled.
  Settle();
  EXPECT_EQ(Description(7), "七");

  // Leaving out errcode differs from sending 0: the field is then absent from the reply. With item
  // false the reply carries no entry for the student at all, instead of an entry with no tags.
  const auto table = [](std::optional<int> errcode, std::vector<uint32_t> ids, bool item = true) {
    tag::RspBody reply;
    reply.set_uint32_sub_cmd(4);
    auto& body = *reply.mutable_msg_subcmd0x4_rsp_get_stu_table();
    if (errcode) body.set_errcode(*errcode);
    if (item) {
      auto& entry = *body.add_items();
      entry.set_uin(static_cast<uint64_t>(kStudent));
      for (uint32_t id : ids) entry.add_tabids(id);
    }
    return service::Reply::Of(reply);
  };
  // Nothing known yet: a failed fetch reports nothing at all.
  commands_.Script("0x3be", {.code = 9508});
  bool reported = false;
  tags_->GetStuTagByUin(kStudent, 0, asker_, [&](std::vector<int>) { reported = true; });
  // Replies are handled in order: once the next fetch's answer is in, the failed one has been handled.
  EXPECT_EQ(Fetch(), std::vector<int>{});
  EXPECT_FALSE(reported);

  // The order of the rows matters, since the cache carries over. The first row stores {2, 4}; the
  // next three do not confirm anything, so the callback gets the cached {2, 4} and not the 5 that
  // two of them carry. The last has errcode 0 and no items, which counts as confirmed and empties
  // the list.
  const struct {
    const char* what;
    service::Reply reply;
    std::vector<int> reported;
  } kFetches[] = {
      {"two tags", table(0, {2, 4}), {2, 4}}, {"no errcode", table(std::nullopt, {5}), {2, 4}},
      {"an errcode", table(3, {5}), {2, 4}},  {"a failed request", {.code = 9508}, {2, 4}},
      {"no items", table(0, {}, false), {}},
  };
  for (const auto& [what, reply, reported] : kFetches) {
    commands_.Script("0x3be", reply);
    EXPECT_EQ(Fetch(), reported) << what;
  }

  // The right sub-command and body without an errcode: the set must report failure and must not
  // put tag 1 in the cache, which the last row above left without an entry for the student.
  tag::RspBody noErrcode;
  noErrcode.set_uint32_sub_cmd(3);
  noErrcode.mutable_msg_subcmd0x3_rsp_set_stu_tables();
  commands_.Script("0x3be", service::Reply::Of(noErrcode));
  EXPECT_FALSE(Set({1}));
  std::vector<int> known;
  EXPECT_FALSE(tags_->StudentHasGotTag(kStudent, known));
}

TEST_F(StudentTagTest, NoCallbackRunsOnceTheAskingWindowIsGone) {
  bool called = false;
  tags_->SetStuTagByUin(kStudent, 0, {1}, asker_, [&](bool) { called = true; });
  tags_->GetStuTagByUin(kStudent, 0, asker_, [&](std::vector<int>) { called = true; });
  // The asker goes before the event loop has run the replies' callbacks. The exchange leaves
  // asker_ null, so the fixture's destructor does not delete it a second time.
  delete std::exchange(asker_, nullptr);
  Settle();
  EXPECT_FALSE(called);
  // The trace shows that the reply to the set did arrive and was handled without its callback;
  // otherwise the test could pass because nothing had come back.
  EXPECT_EQ(Traced("设置单个学生标签列表0x3be，但没回调"), 1);
}

}  // namespace
