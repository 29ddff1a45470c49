// The quality filter's rewrites of the room's pushes, alone and through the controller of a classroom whose room
// the test scripts.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "lite/application/Brisa/module/core/VideoRoom/AVSDKQosFilter/qos_filter.h"
#include "lite/application/Brisa/module/core/VideoRoom/tests/room_fixture.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

using testing::Contains;
using Cb = IVideoRoomControllerCallBack;

namespace {

constexpr auto kTeacherClass = CZuzContext::kCourse | CZuzContext::kTeacherOrMgr;

// The defaults are the push that most cases start from, so an expected {} means that the filter
// left it alone.
struct Push {
  unsigned bitrate = 1000;
  unsigned width = 1280;
  unsigned height = 720;
  unsigned fps = 25;
  bool operator==(const Push&) const = default;
};

// Found by the test library through the argument's namespace, so that a failed comparison prints
// readable values.
void PrintTo(const Push& push, std::ostream* out) {
  *out << push.bitrate << " kbit/s " << push.width << "x" << push.height << "@" << push.fps;
}

// What the room's state gives the filter besides the push.
struct Situation {
  std::string role;
  bool screen = false;
  bool media = false;
  bool pip = false;
  bool placeholder = false;
  bool student = false;
};

// Runs both steps in their order on one set of values and returns what the second leaves. The push
// is a copy, but view is changed in place, and null stands for a push without a picture record.
Push Filter(CAVSDKQosFilter& filter, Cb::SDKVideoQosType type, const Situation& at, Push push = {},
            tagViewStruct* view = nullptr) {
  filter.OnVideoQosPush(type, push.bitrate, push.width, push.height, push.fps, view, at.role, at.screen, at.media,
                        false, at.pip, at.placeholder, at.student);
  filter.FinalVideoQosPush(type, push.bitrate, push.width, push.height, push.fps, view, at.role, at.screen, at.media,
                           false, at.pip, at.placeholder);
  return push;
}

// The edition of the client, for one test; the process runs as the general one otherwise.
class RunAs {
 public:
  // The old edition is saved before the new one is set, and comes back at the end of the scope
  // even when an assertion leaves the test early.
  explicit RunAs(AppRunType type) : saved_(ZuzRuntime::Instance()->GetRunType()) { Set(type); }
  ~RunAs() { Set(saved_); }

 private:
  static void Set(AppRunType type) {
    ZuzRuntime* runtime = ZuzRuntime::Instance();
    // The host and the edition are set together, so the present host is handed in again.
    runtime->SetRunType(runtime->GetCoreAppHost(), type);
  }
  AppRunType saved_;
};

class QosFilterTest : public RoomTest {
 protected:
  // Must run here: the classroom uses room, which is gone by the time the base's destructor runs.
  ~QosFilterTest() override { CloseClassRooms(); }

  // Brings the classroom to the state after a successful entry. Callers wrap it in
  // ASSERT_NO_FATAL_FAILURE, because a failed assertion in here ends only this function.
  void Enter() {
    Open(&room, kTeacherClass);
    ASSERT_TRUE(test_support::WaitFor([&] { return controller->GetGetVideoRoom_MaybeNull() != nullptr; }));
    controller->OnEnterRoomResult(0, {}, 0, {}, static_cast<int>(service::Directory::kTermId));
    test_support::ProcessEvents();
    // Drops the calls recorded during the entry, so that a test sees only those it causes itself.
    room.Take();
  }

  ScriptedRoom room;
  // Has no controller behind it, which is enough for rewriting pushes. What needs the room is
  // tested on the controller's own filter.
  CAVSDKQosFilter filter{nullptr};
};

TEST_F(QosFilterTest, TheFirstStepFixesTheMainStreamWhileSharingAndByTheFedCamerasQuality) {
  struct Case {
    const char* name;
    Cb::SDKVideoQosType type;
    SharingCameraType camera;
    Situation at;
    Push pushed;
    Push expected;
  };
  const Push low{200, 320, 240, 12};
  // With a phone or external camera the quality word in the role decides: a pushed 1000 becomes
  // 1600 for 超清, 1000 for 高清, 800 for 标清 and 1200 without such a word. 标清 takes 200 off, and 150
  // ends at 0 instead of wrapping round as an unsigned number.
  const Case cases[] = {
      {"screen share", Cb::VideoQos_Main, SharingCamera_Local, {.screen = true}, {}, low},
      {"media share", Cb::VideoQos_Main, SharingCamera_Local, {.media = true}, {}, low},
      {"share stream while sharing", Cb::VideoQos_Sub, SharingCamera_Local, {.screen = true}, {}, {}},
      {"floating camera", Cb::VideoQos_Main, SharingCamera_Local, {.pip = true}, {}, low},
      {"placeholder, student",
       Cb::VideoQos_Main,
       SharingCamera_None,
       {.placeholder = true, .student = true},
       {},
       {200, 320, 240, 10}},
      {"placeholder, teacher", Cb::VideoQos_Main, SharingCamera_None, {.placeholder = true}, {}, {300, 640, 480, 10}},
      {"fed camera, 超清", Cb::VideoQos_Main, SharingCamera_Phone, {.role = "1|超清"}, {}, {1600, 1280, 720, 30}},
      {"fed camera, 高清", Cb::VideoQos_Main, SharingCamera_External, {.role = "高清"}, {}, {1000, 1280, 720, 30}},
      {"fed camera, 标清", Cb::VideoQos_Main, SharingCamera_Phone, {.role = "标清"}, {}, {800, 1280, 720, 30}},
      {"fed camera, no quality word",
       Cb::VideoQos_Main,
       SharingCamera_Phone,
       {.role = "自适应"},
       {},
       {1200, 1280, 720, 30}},
      {"fed camera, 标清 below 200 stops at 0",
       Cb::VideoQos_Main,
       SharingCamera_Phone,
       {.role = "标清"},
       {150, 640, 480, 15},
       {0, 1280, 720, 30}},
      {"local camera", Cb::VideoQos_Main, SharingCamera_Local, {.role = "超清"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One filter serves all cases and remembers the camera, so each case sets its own.
    filter.SetCameraSharingType(c.camera);
    // Values unlike 0 and 51 tell a rewritten range from one left alone.
    tagViewStruct view{.minQP = 20, .maxQP = 40};
    EXPECT_EQ(Filter(filter, c.type, c.at, c.pushed, &view), c.expected);
    const bool fed = c.camera == SharingCamera_Phone || c.camera == SharingCamera_External;
    EXPECT_EQ(view.minQP, fed ? 0u : 20u);
    EXPECT_EQ(view.maxQP, fed ? 51u : 40u);
  }
  // Without a picture record the fed camera's push is rewritten all the same.
  filter.SetCameraSharingType(SharingCamera_Phone);
  EXPECT_EQ(Filter(filter, Cb::VideoQos_Main, {}), (Push{1200, 1280, 720, 30}));
}

TEST_F(QosFilterTest, ThePrimarySchoolEditionHasItsOwnSettings) {
  // Holds for the whole test, since the filter looks at the edition when a push comes.
  RunAs d12(AppD12Teacher);
  struct Case {
    const char* name;
    int primaryTeaching;
    Cb::SDKVideoQosType type;
    Situation at;
    Push expected;
    unsigned minQP = 0;
    unsigned maxQP = 0;
  };
  const Case cases[] = {
      {"media file alone", 1, Cb::VideoQos_Sub, {.media = true}, {1300, 960, 720, 20}},
      {"media file and screen", 0, Cb::VideoQos_Sub, {.screen = true, .media = true}, {1100, 1280, 720, 25}},
      {"not primary teaching, camera", 0, Cb::VideoQos_Main, {}, {1100, 1280, 720, 25}},
      {"primary teaching, screen", 1, Cb::VideoQos_Sub, {.screen = true}, {1300, 1280, 720, 15}},
      {"primary teaching, small stream", 1, Cb::VideoQos_Small, {}, {1000, 1280, 720, 25}},
      {"primary teaching, camera in full HD", 1, Cb::VideoQos_Main, {}, {1200, 1920, 1080, 20}, 10, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read again at each push: the same filter follows the change from case to case.
    BaseLib::Base::SetIntConfig("int_isPrimaryTecheMode", c.primaryTeaching, false);
    tagViewStruct view;
    EXPECT_EQ(Filter(filter, c.type, c.at, {}, &view), c.expected);
    EXPECT_EQ(view.minQP, c.minQP);
    EXPECT_EQ(view.maxQP, c.maxQP);
  }
  // The server's factor comes last: 1.5 makes 1200 into 1500.
  filter.SetBiteRateCoefficient(1.0f, 1.5f);
  // Relies on the last case having left primary teaching on, which makes the camera's bitrate
  // 1200. The factor is averaged with 1 before use: (1.5 + 1) / 2 × 1200 = 1500.
  EXPECT_EQ(Filter(filter, Cb::VideoQos_Main, {}).bitrate, 1500u);
}

TEST_F(QosFilterTest, TheServersFactorsAreHeldInRangeAndScaleTheirStream) {
  EXPECT_FLOAT_EQ(filter.GetAvgVideoStreemCoefficient(), 1.0f);
  EXPECT_EQ(Filter(filter, Cb::VideoQos_Sub, {.screen = true}).bitrate, 1000u);

  // Both are out of range: 0.1 is raised to 0.3 and 2.0 lowered to 1.5.
  filter.SetBiteRateCoefficient(0.1f, 2.0f);
  EXPECT_FLOAT_EQ(filter.GetAvgVideoStreemCoefficient(), (0.3f + 1.5f) / 2);
  // The first factor belongs to the share stream: (0.3 + 1) / 2 × 1000 = 650. The second belongs
  // to the main stream, (1.5 + 1) / 2 × 1000 = 1250, and the small stream has none.
  EXPECT_EQ(Filter(filter, Cb::VideoQos_Sub, {.screen = true}).bitrate, 650u);
  EXPECT_EQ(Filter(filter, Cb::VideoQos_Main, {}).bitrate, 1250u);
  EXPECT_EQ(Filter(filter, Cb::VideoQos_Small, {}).bitrate, 1000u);

  // NaN leaves the first factor at its earlier 0.3, while the second is still taken.
  filter.SetBiteRateCoefficient(NAN, 0.8f);
  EXPECT_FLOAT_EQ(filter.GetAvgVideoStreemCoefficient(), (0.3f + 0.8f) / 2);
  // A screen share's main stream stays at its fixed 200, scaled: (0.8 + 1) / 2 × 200 = 180.
  EXPECT_EQ(Filter(filter, Cb::VideoQos_Main, {.screen = true}).bitrate, 180u);
}

TEST_F(QosFilterTest, APictureOfCodecAndGopTypeFiveGetsGopTypeFour) {
  struct Case {
    tagViewStruct view;
    unsigned gop;
  };
  // The second case fails only on the width of 0 and the third only on the codec, so each
  // condition is needed.
  const Case cases[] = {
      {{.codecType = 5, .width = 640, .gopType = 5}, 4},
      {{.codecType = 5, .width = 0, .gopType = 5}, 5},
      {{.codecType = 4, .width = 640, .gopType = 5}, 5},
  };
  // Copied, because the filter writes into the view and the table is const.
  for (Case c : cases) {
    Filter(filter, Cb::VideoQos_Main, {}, {}, &c.view);
    EXPECT_EQ(c.view.gopType, c.gop);
  }
}

TEST_F(QosFilterTest, HighQualityAudioChangesOnlyAacPushesAndTellsTheRoom) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  // The filter inside the controller, not the fixture's own: only this one has a room to tell.
  CAVSDKQosFilter& qos = *controller->GetQosFilterNN();
  const auto push = [&](unsigned codec) {
    // Alternating flags would show one that was changed or swapped on the way.
    bool flags[5] = {true, false, true, false, true};
    std::array<unsigned, 4> values{codec, 64000, 16000, 2};
    controller->OnAudioQosPush(flags[0], flags[1], flags[2], flags[3], flags[4], values[0], values[1], values[2],
                               values[3]);
    EXPECT_TRUE(flags[0] && !flags[1] && flags[2] && !flags[3] && flags[4]);
    return values;
  };
  using Values = std::array<unsigned, 4>;
  // As long as the mode is off, even the codec that it rewrites passes unchanged.
  EXPECT_EQ(push(4129), (Values{4129, 64000, 16000, 2}));

  qos.SetHightQualityAudio(true);
  EXPECT_TRUE(qos.GetIsHightQualityAudio());
  EXPECT_THAT(room.Take(), Contains("HighQualityAudio on"));
  EXPECT_EQ(push(4129), (Values{4129, 36000, 48000, 1}));
  // With the mode on, a push with another codec number still passes untouched.
  EXPECT_EQ(push(4097), (Values{4097, 64000, 16000, 2}));
}

TEST_F(QosFilterTest, AFedCameraGetsTheWholeQpRangeInTheRoomsValues) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  CAVSDKQosFilter& qos = *controller->GetQosFilterNN();
  room.qosView = {.width = 640, .minQP = 10, .maxQP = 40};

  qos.SetCameraSharingType(SharingCamera_Local);
  // Choosing the local camera neither reads nor writes the room's values.
  EXPECT_TRUE(room.Take().empty());

  qos.SetCameraSharingType(SharingCamera_Phone);
  // The room's values are read, changed and written back whole, so the read has to come first.
  EXPECT_THAT(room.Take(), testing::ElementsAre("QosGet", "QosSet"));
  EXPECT_EQ(room.qosView.minQP, 0u);
  EXPECT_EQ(room.qosView.maxQP, 51u);

  // A record in no use is left alone, and a refused read is reported and changes nothing.
  room.qosView = {.minQP = 10, .maxQP = 40};
  qos.UpdateSDKQosInfo();
  // Neither a width nor inUse is set, so the record counts as unused and no QosSet follows the
  // read.
  EXPECT_THAT(room.Take(), testing::ElementsAre("QosGet"));
  // Makes the record usable, so that only the refused read can explain the unchanged 40.
  room.qosView.inUse = 1;
  room.answers["QosGet"] = 1;
  qos.UpdateSDKQosInfo();
  EXPECT_EQ(room.qosView.maxQP, 40u);
  EXPECT_EQ(Traced("pRoom->GetOrSetNewQosValue(true, &AudioCtrl, &VideoCtrl)"), 1);

  // The camera's size goes into the room's values too.
  room.answers.clear();
  // Works again because the refusal was cleared, and because inUse is still 1 although the width
  // is 0.
  qos.UpdateCameraResolution(320, 180);
  EXPECT_EQ(room.qosView.width, 320u);
  EXPECT_EQ(room.qosView.height, 180u);
}

TEST_F(QosFilterTest, WithoutARoomNothingIsChanged) {
  filter.SetHightQualityAudio(true);
  // The switch stays off when there is no controller to reach a room through, and the failed check
  // is traced once.
  EXPECT_FALSE(filter.GetIsHightQualityAudio());
  EXPECT_EQ(Traced("m_host"), 1);
}

TEST_F(QosFilterTest, TheControllerPassesTheRoomsPushesThroughItsFilter) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  // The controller asks the room for the role when the push arrives; the caller hands over only
  // the push. 超清 is what makes 1600 here.
  room.currentRole = "超清";
  controller->GetQosFilterNN()->SetCameraSharingType(SharingCamera_Phone);
  Push push;
  tagViewStruct view;
  controller->OnVideoQosPush(Cb::VideoQos_Main, push.bitrate, push.width, push.height, push.fps, &view);
  EXPECT_EQ(push, (Push{1600, 1280, 720, 30}));
  EXPECT_EQ(view.maxQP, 51u);
}

TEST_F(QosFilterTest, ADevelopersFileOverridesTheirValuesAboveTheFloors) {
  // The marker is looked for once a process: that answer stays no, and the filter looks again.
  BaseLib::Debug::IsDebugKeyExist_WithCache();
  const QString marker = BaseLib::Debug::DeveloperMarkerPath();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(marker).path()));
  const auto write = [](const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  };
  write(marker, {});
  write(CAVSDKQosFilter::DevParamFilePath(), R"({
    // Comments are allowed.
    "camera": {"bitrate": 11, "fps": "30", "format_fix_width": 0, "format_fix_height": 360, "maxqp": 33},
    "screen": {"bitrate": 10, "fps": 5},
    "mediafile": 3
  })");
  CAVSDKQosFilter dev(nullptr);
  // The file was read in the constructor, so dev keeps its values, while filters made later no
  // longer find the marker.
  QFile::remove(marker);

  tagViewStruct view{.maxQP = 40};
  // Each value is judged alone: 11, the height 360 and the maximum QP 33 are taken, but the fps in
  // quotes and the width 0 are ignored, leaving 25 and 1280.
  EXPECT_EQ(Filter(dev, Cb::VideoQos_Main, {}, {}, &view), (Push{11, 1280, 360, 25}));
  EXPECT_EQ(view.maxQP, 33u);
  // A bitrate of 10 does not get past the floor, so 1000 stays, while the fps of 5 from the same
  // section counts.
  EXPECT_EQ(Filter(dev, Cb::VideoQos_Sub, {.screen = true}), (Push{1000, 1280, 720, 5}));
  // A section that is a number instead of an object is skipped.
  EXPECT_EQ(Filter(dev, Cb::VideoQos_Sub, {.media = true}), Push{});
  // Not for the camera while it floats or the placeholder runs.
  EXPECT_EQ(Filter(dev, Cb::VideoQos_Main, {.placeholder = true}), (Push{300, 640, 480, 10}));

  // A file that is no JSON is not used.
  write(marker, {});
  // Cut off before its closing braces. The marker is there again, so it is the parsing that fails
  // and not the search for the file.
  write(CAVSDKQosFilter::DevParamFilePath(), R"({"camera": {"bitrate": 11)");
  CAVSDKQosFilter broken(nullptr);
  QFile::remove(marker);
  // Not even the bitrate that stands before the break is taken.
  EXPECT_EQ(Filter(broken, Cb::VideoQos_Main, {}), Push{});
}

}  // namespace
