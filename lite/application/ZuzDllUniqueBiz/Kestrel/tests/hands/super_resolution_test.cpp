/*
 * Covers the super-resolution option from the processor check to the student's check box. The
 * probe maps a processor name and a graphics hardware id to the greatest video height it supports,
 * with 0 for none, and its cached form keeps the first answer. The classroom tests fire stream
 * events and compare the box with the limit that the probe gives for the machine running them, so
 * they hold on any processor.
 */
#include <QCheckBox>
#include <thread>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/remotevideorender/super_resolution_probe.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/platform/local_hardware_info.h"
#include "lite/framework/edubase/settings/config_keys.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using service::Directory;
using test_support::WaitFor;

TEST(SuperResolutionProbe, ListedModelsFollowedByASpaceQualify) {
  // Listed desktop and mobile models give 540 by their name alone. The i7-1065G7 gives 720, but
  // only together with a hardware id that contains the expected vendor and device; without an id
  // or with another device it gives 0.
  const struct {
    const char* brand;
    QString hardwareId;
    int limit;
  } cases[] = {
      {"Apple M1", {}, 0},
      {"AMD EPYC 7763 64-Core Processor", {}, 0},
      {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", {}, 540},
      {"Intel(R) Core(TM) i7-8700K CPU @ 3.70GHz", {}, 540},
      {"Intel(R) Pentium(R) CPU G4560 @ 3.50GHz", {}, 540},
      {"Intel(R) Core(TM) i5-8265U CPU @ 1.60GHz", {}, 540},
      {"Intel(R) Core(TM) i7-8700", {}, 0},  // No space after the model.
      {"Intel(R) Core(TM) i7-1065G7 CPU @ 1.30GHz", {}, 0},
      {"Intel(R) Core(TM) i7-1065G7 CPU @ 1.30GHz", R"(PCI\VEN_8086&DEV_8A52&SUBSYS_)", 720},
      {"Intel(R) Core(TM) i7-1065G7 CPU @ 1.30GHz", R"(PCI\VEN_8086&DEV_9B41)", 0},
      {"Intel(R) Core(TM) i7-1065G7 CPU @ 1.30GHz", R"(pci\ven_8086&dev_8a52)", 0},   // The id's case counts.
      {"Intel(R) Core(TM) i7-1068NG7 CPU @ 2.30GHz", R"(PCI\VEN_8086&DEV_8A52)", 0},  // Not in the list.
      {"", {}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SRHeightLimitFor(c.brand, c.hardwareId), c.limit) << c.brand;
}

TEST(SuperResolutionProbe, TheFirstAnswerStandsForTheProcess) {
  const int expected = SRHeightLimitFor(CLocalHardwareInfo::GetCPUName(), {});
  int first = -1;
  int second = -1;
  // Both calls run on one thread apart from the test's own, and join() makes the two results ready
  // to read.
  std::thread([&] {
    first = GetCpuIsSupportSRHeightLitmitWithCache_InSubThread();
    second = GetCpuIsSupportSRHeightLitmitWithCache_InSubThread();
  }).join();
  EXPECT_EQ(first, expected);
  EXPECT_EQ(second, expected);
}

// Holds a platform type for as long as the object lives and then sets it back to Mac, so that the
// next test does not inherit it.
struct WindowsPlatform {
  explicit WindowsPlatform(ZUZ_PLATFORM_TYPE type) { BaseLib::Base::Privite::SetPlatformType(type); }
  ~WindowsPlatform() { BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_MAC); }
};

// A student's window on the given platform type, in a class that the teacher has begun.
class SuperResolutionSwitch : private WindowsPlatform, public HandsTest {
 protected:
  // WindowsPlatform is the first base, so the type is set before HandsTest is constructed and goes
  // back only after HandsTest is destroyed. Swapping the bases would build the fixture under the
  // wrong platform.
  explicit SuperResolutionSwitch(ZUZ_PLATFORM_TYPE type = ZUZ_PLATFORM_WINDOWS)
      : WindowsPlatform(type), HandsTest(Directory::kStudents[0]) {
    // Pushes the start of the class to the student, with the teacher's number and the term id as
    // text. Streams count only when they come from the teacher, so the room must know who that is.
    quillon::im::s2c::msgtype0x210::submsgtype0x59::MsgBody begun;
    begun.set_uint32_subcmd(1);
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_uint64_uin(Directory::kTeacher);
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_str_course_abs_id(std::to_string(Directory::kTermId));
    commands_.Send(Directory::kStudents[0], {.command = "0x59", .body = begun.SerializeAsString()});
    Settle();
    // Fatal assertions cannot be used in a constructor, so a missing teacher is raised as an
    // exception.
    if (!WaitFor([&] { return classroom->FindController<IUIClassRoomController>()->GetTeacherUin() != 0; }))
      throw std::runtime_error("the class has no teacher");
  }
  QCheckBox& box() { return Find<QCheckBox>("CT_IUIStudentSuperResolutionModeBtnController"); }
  void Stream(Zuz::ZuzUserAVStateEvt kind, int height, quint64 uin = Directory::kTeacher) {
    IVideoRoomCoreController::Evt_StreamTimeStampChange event;
    event.state = kind;
    event.uin = uin;
    // Width for a 16:9 picture in whole pixels: a height of 540 gives 960.
    event.width = height * 16 / 9;
    event.height = height;
    classroom->FireEvent(event);
  }
};

class SuperResolutionOnMac : public SuperResolutionSwitch {
 protected:
  SuperResolutionOnMac() : SuperResolutionSwitch(ZUZ_PLATFORM_MAC) {}
};

TEST_F(SuperResolutionOnMac, TheBoxStaysHidden) {
  EXPECT_TRUE(box().isHidden());
  // The same event can show the box on the Windows type, so only the platform keeps it hidden
  // here.
  Stream(Zuz::EVENT_ID_HAS_SCREEN_VIDEO, 540);
  Settle();
  EXPECT_TRUE(box().isHidden());
}

// The probe answers for this machine's processor; the box shows exactly when that allows the share's height.
TEST_F(SuperResolutionSwitch, TheTeachersShareShowsTheBoxWhereTheProcessorAllows) {
  const int limit = SRHeightLimitFor(CLocalHardwareInfo::GetCPUName(), {});
  EXPECT_TRUE(box().isHidden());
  // One line above 720, and so too high whatever the processor.
  Stream(Zuz::EVENT_ID_HAS_SCREEN_VIDEO, 721);
  EXPECT_EQ(Traced("首帧宽度:721 大于720"), 0);  // A log record, not a trace; nothing is asked.
  EXPECT_TRUE(box().isHidden());

  Stream(Zuz::EVENT_ID_HAS_SCREEN_VIDEO, 540, 4242);  // Not the teacher.
  Stream(Zuz::EVENT_ID_HAS_SCREEN_VIDEO, 540);
  // With a limit of 540 or 720 the box must appear, and with 0 it must stay hidden.
  ASSERT_TRUE(WaitFor([&] { return box().isHidden() == (limit < 540); }));
  if (limit >= 540) {
    box().click();
    // One click stores the mode as 1 and sends a single click report.
    EXPECT_EQ(BaseLib::Base::IntConfigOr(Zuz::ConfigKey::gloabl_int_SuperResolutionMode, 0, true), 1);
    EXPECT_EQ(DataReports("SRClick").size(), 1u);
  }
  // The teacher's camera hides it; a stopped share disables it.
  Stream(Zuz::EVENT_ID_HAS_CAMERA_VIDEO, 540);
  EXPECT_TRUE(box().isHidden());
  // A stop comes as a state change and not as a stream event, so it is built here without
  // Stream().
  IVideoRoomCoreController::Evt_AVStateChange stopped;
  stopped.uin = Directory::kTeacher;
  stopped.state = Zuz::EVENT_ID_NO_SCREEN_VIDEO;
  classroom->FireEvent(stopped);
  EXPECT_FALSE(box().isEnabled());
}

}  // namespace
