/*
 * Checks how the quality options of a classroom follow the roles of its video room, once as a
 * teacher and once as a student. The fixture opens the classroom, puts a scripted room into its
 * context and adds the quality controller by name. The test then drives that controller through
 * its interface, reads from the scripted room what was asked of it, and fires the room's result
 * events at the classroom to see which of them become a quality change.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_quality.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"

namespace {

using Room = IVideoRoomCoreController;

// A room with roles, which records the changes asked of it.
struct RolesRoom : VideoRoomDouble {
  // The text before the first bar is the role's name, which is all that GetCurrentRole and
  // ChangeRole carry: "5" stands for "5|camera|media|蓝光".
  std::vector<std::string> GetRoleList() override {
    return {"1|ppt|screen|camera|media|自适应", "student_handsup|camera|media|上台", "5|camera|media|蓝光",
            "student_audience||听课"};
  }
  std::string GetCurrentRole() override { return current; }
  void ChangeRole(const std::string& role, AuthMapType auth) override { asked.emplace_back(role, auth); }

  std::string current;
  std::vector<std::pair<std::string, AuthMapType>> asked;
};

class VideoQualityTest : public KestrelTest, public testing::WithParamInterface<bool> {
 protected:
  VideoQualityTest() : KestrelTest(GetParam() ? service::Directory::kTeacher : service::Directory::kStudents[0]) {
    probe_ = OpenClassRoom(CZuzContext::kCourse | (GetParam() ? CZuzContext::kTeacherOrMgr : CZuzContext::kStudent));
    room_ = CreateController<RolesRoom, Room>(probe_->GetZuzContext());
    quality_ = dynamic_cast<IVideoQualityCoreController*>(
        Zuz::Core::AddCoreController(probe_->GetZuzContext(), "IVideoQualityCoreController"));
    if (!quality_) throw std::runtime_error("no video quality controller");
  }

  CCoreClassControllerBase* probe_ = nullptr;
  RolesRoom* room_ = nullptr;
  IVideoQualityCoreController* quality_ = nullptr;
};

// The options are the room's roles, a teacher's without the students' stage roles, and the current one is found.
TEST_P(VideoQualityTest, OffersTheRoomsRolesAndSwitchesAmongThem) {
  const bool teacher = GetParam();
  QStringList options;
  int current = 7;
  quality_->GetCurrentTabQualityOption(options, current);
  EXPECT_EQ(current, 7);  // No role yet: untouched.
  const QStringList all{"1|ppt|screen|camera|media|自适应", "student_handsup|camera|media|上台", "5|camera|media|蓝光",
                        "student_audience||听课"};
  const QStringList offered = teacher ? QStringList{all[0], all[2]} : all;
  EXPECT_EQ(options, offered);

  // The entry of role "5" has index 2 in the full list, but index 1 for a teacher, whose list
  // lacks the student_handsup entry before it.
  room_->current = "5";
  quality_->GetCurrentTabQualityOption(options, current);
  EXPECT_EQ(current, teacher ? 1 : 2);

  // The whole entry goes in and only its name "1" reaches the room. The empty choice asks for
  // nothing, so one request is recorded.
  quality_->SwitchQuality(all[0]);
  quality_->SwitchQuality("");
  ASSERT_EQ(room_->asked.size(), 1u);
  EXPECT_EQ(room_->asked[0].first, "1");
  EXPECT_EQ(room_->asked[0].second, Room::kAuthReceiveOnly);

  std::vector<QString> changes;
  probe_->Listen<IVideoQualityCoreController::Evt_VideoQualityChange>(
      [&](const IVideoQualityCoreController::Evt_VideoQualityChange& change) { changes.push_back(change.role); });
  // Result 3 is a failure and must stay silent. The success names role "1", and listeners get the
  // full entry for it.
  Room::Evt_ChangeRoleResult failed;
  failed.result = 3;
  failed.role = "1";
  probe_->FireEvent(failed);
  Room::Evt_ChangeRoleResult done;
  done.role = "1";
  probe_->FireEvent(done);
  EXPECT_EQ(changes, std::vector<QString>{all[0]});
}

INSTANTIATE_TEST_SUITE_P(, VideoQualityTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Teacher" : "Student"; });

}  // namespace
