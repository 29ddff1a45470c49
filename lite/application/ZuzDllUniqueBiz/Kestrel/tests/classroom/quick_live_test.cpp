/*
 * Checks how a student's classroom shows live-stream web pages in place of the room's own video.
 * Stream addresses reach the controller by a direct update, a poll or a push; it then creates,
 * keeps or drops a page inside the render frame of that user and stream. Messages from a page
 * travel back through OnQuicklyLivingCefWebJsCall and can raise a level event, change the painting
 * of the frame or restart the class on the room. The fixture selects the FLV stream type first,
 * because addresses are ignored once the class plays through the room. Tests find frames by widget
 * name and pages through PageOf, and wait where pages appear or vanish later.
 */
#include <QApplication>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/Render/frame_render.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_detail.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/mic_and_speaker.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "tests/service/classroom/hands_up.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Quick = CQuicklyLivingCoreController;
using zuz_handup::UserHandupInfo;
constexpr quint64 kStudent = Directory::kStudents[0];
constexpr quint64 kOther = Directory::kStudents[1];
constexpr quint64 kThird = Directory::kStudents[2];
constexpr quint64 kFourth = 40002;
constexpr quint64 kAssistant = 40001;
// The main stream is the camera and the auxiliary one the shared screen; the number of the type is
// also the last part of a frame's name.
constexpr auto kMain = IZuzVideoRoom::AVStream_Camera;
constexpr auto kAux = IZuzVideoRoom::AVStream_Screen;

// Sits in the classroom's context and counts the restart notices, which is how the tests see that
// the class has left the pages.
struct RestartProbe : CCoreClassControllerBase {
  void OnWillRestartClassRoom(unsigned) override { ++restarts; }
  int restarts = 0;
};

// The key under which streams, hand states and frames name a user, computed by the service double
// rather than by the code under test.
std::string Md5(quint64 uin) { return service::HandsUp::Md5Of(uin); }

// The query contains "?", "=" and "&" so that a missing percent-encoding would show in the address
// given to the player page.
std::string FlvOf(quint64 uin, const char* stream) {
  return "https://live.quillon.test/" + std::to_string(uin) + "/" + stream + ".flv?sign=a&b=c";
}

// Fills in the FLV address alone, matching the stream type that the fixture selects.
Quick::StreamUrls Urls(CZuzUID uid, const std::string& flv) {
  Quick::StreamUrls urls;
  urls.uin = uid;
  urls.urls[Zuz::kStreamFlv] = flv;
  return urls;
}

zuz_handup::StreamInfo Stream(quint64 uin, const char* name) {
  zuz_handup::StreamInfo stream;
  stream.mutable_stream_user()->set_uid(std::to_string(uin));
  stream.mutable_stream_user()->set_uid_md5(Md5(uin));
  stream.set_url_flv(FlvOf(uin, name));
  return stream;
}

// Names the user by the MD5 key without the plain number, so the controller has to match users to
// streams by that key.
UserHandupInfo User(quint64 uin, zuz_handup::User_Handup_State state) {
  UserHandupInfo user;
  user.mutable_uid_info()->set_uid_md5(Md5(uin));
  user.mutable_user_stateinfo()->set_user_handup_state(state);
  return user;
}

// A student's classroom window whose class plays through live-stream pages; no browser runs, so the pages stay
// empty, but their frames, views and messages are real.
class QuickLiveTest : public KestrelTest {
 protected:
  QuickLiveTest() : KestrelTest(kStudent) {
    SetCommonPairs(R"({"net_request_check": "0", "DisableHandsV2": "1"})");
    probe_ = new RestartProbe;
    classroom_ = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
    // The probe can join only now, since the context comes with the classroom opened just before.
    probe_->InitController(classroom_->GetZuzContext(), "ITestRestartProbe");
    CZuzContext* context = classroom_->GetZuzContext();
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(context);
    Zuz::Core::AddCoreController(context, "IUIClassRoomController");
    quick_ = dynamic_cast<Quick*>(Zuz::Core::AddCoreController(context, "IQuicklyLivingCoreController"));
    if (!quick_) throw std::runtime_error("no quick-live controller");
    quillon::im::s2c::msgtype0x210::submsgtype0x59::MsgBody begun;
    begun.set_uint32_subcmd(1);
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_uint64_uin(Directory::kTeacher);
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_str_course_abs_id(std::to_string(Directory::kTermId));
    window_ = &Load(IUIClassRoomWindowController::xtml, Directory::kTermId);
    window_->resize(1280, 760);
    window_->show();
    commands_.Send(kStudent, {.command = "0x59", .body = begun.SerializeAsString()});
    Settle();
    // Puts the controller into page mode. The tests that follow depend on it: after a change to
    // the SDK type, updates are ignored.
    quick_->SetStreamType(Zuz::kStreamFlv);
    classroom_->Listen<IVideoRoomCoreController::Evt_AudioRemortMicPeekLevel>(
        [this](const IVideoRoomCoreController::Evt_AudioRemortMicPeekLevel& event) { levels_.push_back(event.level); });
  }

  // The base's last turn of the event loop would find `levels_` gone.
  ~QuickLiveTest() override { classroom_->UnListen<IVideoRoomCoreController::Evt_AudioRemortMicPeekLevel>(); }

  // Without the auxiliary part teaAuxUrls keeps its default, which stands for a teacher who is not
  // sharing.
  static Quick::LivingInfo Teacher(bool withAux) {
    Quick::LivingInfo info;
    info.streamType = Zuz::kStreamFlv;
    info.teaMainUrls = Urls(Directory::kTeacher, FlvOf(Directory::kTeacher, "main"));
    if (withAux) info.teaAuxUrls = Urls(Directory::kTeacher, FlvOf(Directory::kTeacher, "aux"));
    return info;
  }

  // A frame's name starts with "render_" and ends with the user's key and the stream type's
  // number. What lies between is left open, so both ends are matched. All widgets of the
  // application are scanned, and null means that no such frame exists, which tests use to see that
  // one has gone.
  static QWidget* FrameOf(quint64 uin, IZuzVideoRoom::AVStreamType type) {
    const QString name = QString("_%1_%2").arg(QString::fromStdString(Md5(uin))).arg(type);
    for (QWidget* frame : QApplication::allWidgets()) {
      if (frame->objectName().startsWith("render_") && frame->objectName().endsWith(name)) return frame;
    }
    return nullptr;
  }

  // Counts direct children, so a page nested deeper in the frame is not taken for one of its own.
  // A missing frame counts as 0 instead of crashing the check.
  static int PagesIn(const QWidget* frame) {
    return frame ? frame->findChildren<CQuicklyLivingDetail*>(QString(), Qt::FindDirectChildrenOnly).size() : 0;
  }

  // The poll's word: these students speak and have streams.
  void Poll(const std::string& time, std::vector<quint64> speaking) {
    // The teacher's main stream is in every poll, so an empty list of students still describes a
    // running class. Each student gets both a stream and the speaking state.
    zuz_handup::RoomStreams streams;
    *streams.mutable_tea_streams()->mutable_main_stream() = Stream(Directory::kTeacher, "main");
    QList<UserHandupInfo> users;
    for (quint64 uin : speaking) {
      *streams.add_stu_streams() = Stream(uin, "main");
      users.append(User(uin, zuz_handup::UHS_SPEAKING));
    }
    quick_->HandleStreamsChange_WhenQuicklyLivingMode(streams, users, time, Quick::kUpdateAll);
  }

  CCoreClassControllerBase* classroom_ = nullptr;
  RestartProbe* probe_ = nullptr;
  Quick* quick_ = nullptr;
  QWidget* window_ = nullptr;
  std::vector<int> levels_;
};

TEST_F(QuickLiveTest, TheTeachersStreamsGetAPageEachAndTheMainOneIsSilentBesideTheOther) {
  // The teacher's pages exist as soon as this call returns, which is why the frames are looked up
  // without a wait. Student pages from a poll come later.
  quick_->UpdateLivingStreamsToLocalCache(Teacher(true), Quick::kUpdateAll);
  QWidget* main = FrameOf(Directory::kTeacher, kMain);
  QWidget* aux = FrameOf(Directory::kTeacher, kAux);
  ASSERT_TRUE(main && aux);
  EXPECT_EQ(PagesIn(main), 1);
  EXPECT_EQ(PagesIn(aux), 1);
  // With both streams present, the main page is silent and the auxiliary one carries the sound.
  EXPECT_TRUE(quick_->ShouldMute(Directory::kTeacher, kMain));
  EXPECT_FALSE(quick_->ShouldMute(Directory::kTeacher, kAux));
  EXPECT_TRUE(quick_->IsUidTea(Directory::kTeacher));
  // The frame still paints itself at this point, as no page has reported a first picture.
  EXPECT_FALSE(main->property(Zuz::RenderProperty::kDrawNothing).toBool());
  EXPECT_TRUE(main->property(Zuz::RenderProperty::kFirstFrameCallback).isValid());

  CQuicklyLivingDetail* page = quick_->PageOf(Directory::kTeacher, kMain);
  ASSERT_TRUE(page && page->View());
  EXPECT_EQ(page->View()->parentWidget(), main);
  // The address travels percent-encoded to the player page of the course site.
  const QString expected =
      "https://course.quillon.test/webcourse/clientWebview.html?url=https%3A%2F%2Flive.quillon.test%2F" +
      QString::number(Directory::kTeacher) + "%2Fmain.flv%3Fsign%3Da%26b%3Dc";
  EXPECT_EQ(page->GetPlayingUrl(), expected);
  EXPECT_EQ(quick_->GetStreamURLByUin(Directory::kTeacher, true), expected);
  // Two users appear in this script: uin is the student who watches, anchorUserId the teacher
  // being watched.
  EXPECT_EQ(
      quick_->GetQuicklyLivingUrlInfoFormat(Directory::kTeacher, "tea_main"),
      QString(R"(window.livePlayer.setExtraInfo({cid: 0, termid: %1, uin: %2, anchorUserId: %3, type: "tea_main"}))")
          .arg(Directory::kTermId)
          .arg(kStudent)
          .arg(Directory::kTeacher));

  // With the auxiliary stream gone, the teacher's main page is heard again.
  quick_->UpdateLivingStreamsToLocalCache(Teacher(false), Quick::kUpdateTeachers);
  // The sound comes back at once, whereas the auxiliary frame disappears only after the event loop
  // has run, hence the wait on the next line.
  EXPECT_FALSE(quick_->ShouldMute(Directory::kTeacher, kMain));
  EXPECT_TRUE(WaitFor([] { return !FrameOf(Directory::kTeacher, kAux); }));
  Screenshot(*window_, "quick_live_pages_without_browser");
}

// Every poll lists everybody on stage again: a student keeps one page, and leaves the stage with it. Student pages
// come and go 200 ms after the poll, in order, so a newcomer's page shows that the poll before it has been applied.
TEST_F(QuickLiveTest, PollsKeepOnePagePerStudentAndDropThoseWhoLeftTheStage) {
  Poll("10", {kOther});
  ASSERT_TRUE(WaitFor([] { return FrameOf(kOther, kMain) != nullptr; }));
  // A QPointer becomes null when the page is destroyed. It shows both that the same page survives
  // the following polls and that it is really deleted in the end.
  QPointer<CQuicklyLivingDetail> first = quick_->PageOf(kOther, kMain);
  Poll("11", {kOther});
  Poll("12", {kOther, kThird});
  ASSERT_TRUE(WaitFor([] { return FrameOf(kThird, kMain) != nullptr; }));
  // The same object, not a new page for the same student: rebuilding it on each poll would break
  // the playback off.
  EXPECT_EQ(quick_->PageOf(kOther, kMain), first.data());
  EXPECT_EQ(PagesIn(FrameOf(kOther, kMain)), 1);

  // A stale time and the time 0 change nothing; an empty one always counts. Oneself never gets a page.
  Poll("12", {});
  Poll("0", {});
  // Time 13 is newer than 12, so this poll counts. The fourth student is the newcomer whose page
  // shows that it has been applied; had one of the two empty polls before it taken effect, the
  // first page would have been destroyed.
  Poll("13", {kOther, kThird, kStudent, kFourth});
  ASSERT_TRUE(WaitFor([] { return FrameOf(kFourth, kMain) != nullptr; }));
  EXPECT_TRUE(first);
  EXPECT_EQ(FrameOf(kStudent, kMain), nullptr);
  Poll("", {});
  EXPECT_TRUE(WaitFor([&] { return !first && !FrameOf(kOther, kMain) && !FrameOf(kFourth, kMain); }));
}

TEST_F(QuickLiveTest, AReplacedTeacherLosesThePageAndAssistantsComeAndGo) {
  quick_->UpdateLivingStreamsToLocalCache(Teacher(false), Quick::kUpdateAll);
  ASSERT_TRUE(FrameOf(Directory::kTeacher, kMain));
  Quick::LivingInfo next;
  next.streamType = Zuz::kStreamFlv;
  next.teaMainUrls = Urls(kAssistant, FlvOf(kAssistant, "main"));
  // The assistant's stream is stored under the MD5 key, and the user id is built from that key as
  // well, without the plain number.
  next.stuAuxUrls[QString::fromStdString(Md5(kOther))] = Urls(CZuzUID(Md5(kOther)), FlvOf(kOther, "assist"));
  quick_->UpdateLivingStreamsToLocalCache(next, Quick::kUpdateTeachers);
  EXPECT_TRUE(FrameOf(kAssistant, kMain));
  EXPECT_TRUE(WaitFor([] { return !FrameOf(Directory::kTeacher, kMain); }));
  // An assistant's page sits in a frame of the main type although the address came in the
  // auxiliary list. An update limited to the teachers brings it too.
  EXPECT_TRUE(FrameOf(kOther, kMain));

  // An empty description with kUpdateAll removes the new teacher's page and the assistant's.
  quick_->UpdateLivingStreamsToLocalCache({}, Quick::kUpdateAll);
  EXPECT_TRUE(WaitFor([] { return !FrameOf(kAssistant, kMain) && !FrameOf(kOther, kMain); }));
}

// A volume change reaches every page but the teacher's main one while the teacher also shares. Without a browser
// each page reports that it could not pass the volume on.
TEST_F(QuickLiveTest, VolumeChangesSkipTheTeachersMainPageBesideTheShare) {
  quick_->UpdateLivingStreamsToLocalCache(Teacher(true), Quick::kUpdateAll);
  // The trace keeps growing through the test, so the lines are counted before and after and the
  // difference is returned. The event is handled before FireEvent returns, so no wait is needed.
  const auto told = [&](float volume) {
    const int before = Traced("value == 1");
    IUIVoiceCtlWndController::Evt_VolumeChange event;
    event.volume = volume;
    classroom_->FireEvent(event);
    return Traced("value == 1") - before;
  };
  // Two pages exist and one is told: the auxiliary one, as the main page is passed over.
  EXPECT_EQ(told(0.5f), 1);
  quick_->UpdateLivingStreamsToLocalCache(Teacher(false), Quick::kUpdateTeachers);
  // The number is again 1 but for a different page: the share has ended, and the main page is no
  // longer passed over.
  EXPECT_EQ(told(0.5f), 1);
}

// Pushed stage changes: a student who stops speaking loses the page, one who is listed with a stream gains it.
TEST_F(QuickLiveTest, StageChangesOfThePushAddAndRemoveStudentPages) {
  zuz_handup::ZuzRoomHandupPushMsgBody push;
  push.set_push_time("20");
  *push.mutable_subcmd0x4_user_info_change()->mutable_room_streams()->add_stu_streams() = Stream(kOther, "main");
  // The user list is handed over beside the push. A student needs both the speaking state there
  // and a stream in the push; the page then exists at once, unlike after a poll.
  quick_->Handle0x32c8Subcmd0x4_WhenQuicklyLivingMode(push, {User(kOther, zuz_handup::UHS_SPEAKING)});
  ASSERT_TRUE(FrameOf(kOther, kMain));
  push.set_push_time("21");
  // The second push carries no stream, and the user is listed as no longer speaking.
  push.clear_subcmd0x4_user_info_change();
  quick_->Handle0x32c8Subcmd0x4_WhenQuicklyLivingMode(push, {User(kOther, zuz_handup::UHS_UNOPT)});
  EXPECT_TRUE(WaitFor([] { return !FrameOf(kOther, kMain); }));
  // The stored address has to go along with the page.
  EXPECT_TRUE(quick_->GetStreamURLByUin(kOther, true).isEmpty());
}

// What a page may say, and what it is answered.
TEST_F(QuickLiveTest, PageMessagesAreCheckedAndAnswered) {
  // A poll with an empty time counts whatever came before, but the student's page still appears
  // with a delay.
  Poll("", {kOther});
  ASSERT_TRUE(WaitFor([&] { return quick_->PageOf(kOther, kMain) != nullptr; }));
  CQuicklyLivingDetail& page = *quick_->PageOf(kOther, kMain);
  using Zuz::WebKit::JsError;
  // An empty answer means there is no complaint, and an unknown method gets one too. Types are
  // strict: the number 64 is accepted as a level and the text "64" is not. Error texts are
  // compared word for word, so rewording one in the page code means changing it here.
  const struct {
    const char* method;
    const char* param;
    QString answer;
  } kCases[] = {
      {"AudioLevel", R"({"value": 64})", ""},
      {"AudioLevel", R"({"value": "64"})", JsError("Error: 必须指定一个int类型的value参数!")},
      {"AudioLevel", "", JsError("Error: Json解析失败!")},
      {"LiveStats", R"({"videoWidth": 1280, "videoHeight": 720})", ""},
      {"LiveStats", R"({"errorMsg": "lost"})", JsError("Error: 必须指定一个string类型的errorMsg参数!")},
      {"LiveStats", R"({"errorCode": 3})", JsError("Error: 必须指定一个有效的errorCode参数!")},
      {"LiveError", R"({"errMsg": "x"})", JsError("Error: 必须指定一个string类型的errCode参数!")},
      {"PageError", R"({"errCode": -1})", JsError("Error: 必须指定一个有效的errMsg参数!")},
      {"webrtcLoadError", R"({"errCode": "-100", "errMsg": "x"})",
       JsError("Error: 必须指定一个string类型的errCode参数!")},
      {"LiveError", R"({"errCode": -100, "errMsg": "a student's page"})", ""},
      {"SomethingElse", R"({})", ""},
      {"FirstFrame", R"({})", ""},
  };
  for (const auto& [method, param, expected] : kCases) {
    QString extra;
    EXPECT_EQ(page.OnQuicklyLivingCefWebJsCall(method, param, extra), expected) << method << " " << param;
  }
  // Of the three level messages the valid one alone raises an event, and its 64 arrives as level
  // 50.
  EXPECT_EQ(levels_, std::vector<int>{50});
  // The messages end with the first picture, after which the frame must stop painting, because the
  // page now covers it.
  EXPECT_TRUE(page.RenderFrame()->property(Zuz::RenderProperty::kDrawNothing).toBool());
  // A student's failing page does not take the class off the pages.
  EXPECT_EQ(probe_->restarts, 0);
  EXPECT_TRUE(quick_->IsQuicklyLivingMode());
}

TEST_F(QuickLiveTest, NextStepsOfPageErrors) {
  using Page = CQuicklyLivingDetail;
  // In each row where asked is set the step is a downgrade. Otherwise begun decides for some
  // codes: -102 is ignored before playback and downgrades after it. The codes -103 and -2
  // downgrade with neither flag set, and an unlisted code such as 7 is ignored.
  const struct {
    int code;
    bool asked;
    bool begun;
    Page::NextOperate next;
  } kCases[] = {
      {-203, false, false, Page::kReloadLater},
      {-201, true, false, Page::kDowngrade},
      {-200, false, true, Page::kIgnore},
      {-200, true, false, Page::kDowngrade},
      {-104, false, true, Page::kCountTeacherError},
      {-104, true, false, Page::kDowngrade},
      {-102, false, true, Page::kDowngrade},
      {-102, false, false, Page::kIgnore},
      {-103, false, false, Page::kDowngrade},
      {-2, false, false, Page::kDowngrade},
      {7, false, false, Page::kIgnore},
      {7, true, false, Page::kDowngrade},
  };
  for (const auto& [code, asked, begun, next] : kCases)
    EXPECT_EQ(Page::GetNextOperateByWebJsErr(code, asked, begun), next) << code << " " << asked << " " << begun;
}

// The teacher's pages carry the class: their failure restarts it on the room, once, whatever else fails after.
TEST_F(QuickLiveTest, AFailingTeacherPageRestartsTheClassOnTheRoomOnce) {
  quick_->UpdateLivingStreamsToLocalCache(Teacher(true), Quick::kUpdateAll);
  // The restart may destroy the pages while the test still holds them, so they are kept in
  // QPointers, and the auxiliary one is tested again before use.
  QPointer<CQuicklyLivingDetail> main = quick_->PageOf(Directory::kTeacher, kMain);
  QPointer<CQuicklyLivingDetail> aux = quick_->PageOf(Directory::kTeacher, kAux);
  ASSERT_TRUE(main && aux);
  // Three counted errors only reload; the fourth gives up.
  QString extra;
  // Code -104 is one that is counted for a teacher: the count goes 1, 2, 3 without a restart, and
  // the call after the loop makes it 4 and restarts the class.
  for (int error = 0; error < 3; ++error)
    main->OnQuicklyLivingCefWebJsCall("PageError", R"({"errCode": -104, "errMsg": "stalled"})", extra);
  EXPECT_EQ(probe_->restarts, 0);
  main->OnQuicklyLivingCefWebJsCall("PageError", R"({"errCode": -104, "errMsg": "stalled"})", extra);
  EXPECT_EQ(probe_->restarts, 1);
  // The flag holds the id of the class that was forced onto the room, with 0 for none, as the end
  // of this test shows.
  EXPECT_EQ(quick_->GetForceDowngradeCtxID(), static_cast<int>(Directory::kTermId));
  if (aux) aux->OnQuicklyLivingCefWebJsCall("LiveError", R"({"errCode": -100, "errMsg": "gone"})", extra);
  QString unused;
  // This error enters through the controller without a page, so the rule of a single restart has
  // to hold there and not just in the pages.
  quick_->HandleJSCall("LocalError", "{}", unused, Directory::kTeacher);
  EXPECT_EQ(probe_->restarts, 1);
  quick_->ResetForceFlag();
  EXPECT_EQ(quick_->GetForceDowngradeCtxID(), 0);
}

// Once the class plays through the room, the frames are painted again and addresses are ignored.
TEST_F(QuickLiveTest, TheRoomsPlaybackEndsThePages) {
  quick_->UpdateLivingStreamsToLocalCache(Teacher(false), Quick::kUpdateAll);
  QWidget* main = FrameOf(Directory::kTeacher, kMain);
  ASSERT_TRUE(main);
  // Set by hand, since no browser is there to report a first picture. Leaving the page mode must
  // undo it, or the frame would stay blank under the room's video.
  main->setProperty(Zuz::RenderProperty::kDrawNothing, true);
  quick_->SetStreamType(Zuz::kStreamSdk);
  EXPECT_FALSE(quick_->IsQuicklyLivingMode());
  EXPECT_FALSE(main->property(Zuz::RenderProperty::kDrawNothing).toBool());
  // Ignored at once: nothing is left to happen later.
  Poll("", {kOther});
  quick_->UpdateLivingStreamsToLocalCache(Teacher(true), Quick::kUpdateAll);
  EXPECT_EQ(FrameOf(Directory::kTeacher, kAux), nullptr);
  // Two updates were ignored, yet exactly one line of this text is expected. It says that the
  // class has been downgraded to the SDK and this stream update is ignored.
  EXPECT_EQ(Traced("已降级SDK模式，忽略此次zaz流更新"), 1);
}

TEST_F(QuickLiveTest, ATeacherNeverWatchesThroughPages) {
  // The fixture has already opened the first class for the student, so the teacher's room uses the
  // next id to stay apart from it.
  CCoreClassControllerBase* teacherRoom =
      OpenClassRoom(CZuzContext::kCourse | CZuzContext::kTeacherOrMgr, Directory::kTermId + 1);
  auto* teacherQuick =
      dynamic_cast<Quick*>(Zuz::Core::AddCoreController(teacherRoom->GetZuzContext(), "IQuicklyLivingCoreController"));
  ASSERT_TRUE(teacherQuick);
  // Includes the FLV type, which does put the student's controller into page mode. The role in the
  // context makes the difference, not the stream type.
  for (Zuz::StreamType type : {Zuz::kStreamLowLatency, Zuz::kStreamFlv, Zuz::kStreamRtmp, Zuz::kStreamHls}) {
    teacherQuick->SetStreamType(type);
    EXPECT_FALSE(teacherQuick->IsQuicklyLivingMode()) << type;
  }
}

}  // namespace
