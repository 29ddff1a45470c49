// What the controller makes of the SDK's log lines and of the room's statistics, the role configuration that a room
// of the older SDK kind asks for, and the hand-over of such a class to the older client.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/module/core/VideoRoom/controller/old_client_arguments.h"
#include "lite/application/Brisa/module/core/VideoRoom/tests/older_kind.h"
#include "lite/application/Brisa/module/core/VideoRoom/tests/room_fixture.h"
#include "lite/application/Brisa/util/csc/item_sync.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "tests/service/requests/configuration.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

using service::Directory;
using test_support::WaitFor;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::Not;
using Op = CAVSdkOperator;

namespace {

constexpr auto kTeacherClass = CZuzContext::kCourse | CZuzContext::kTeacherOrMgr;

// Feeds SDK log lines and statistics to a controller that has entered a scripted room, and reads
// the effect back from the state report, the trace or the room's recorded calls.
class RoomLogTest : public RoomTest {
 protected:
  // `room` belongs to this class and is destroyed before the base's destructor runs, so the
  // classrooms must end here, while the controller's room still exists.
  ~RoomLogTest() override { CloseClassRooms(); }

  // Entered in a room of the older SDK kind unless `wavo`.
  void Enter(bool wavo = false) {
    // Must be set before Open, because the controller starts entering the room as soon as it is
    // initialised.
    room.wavo = wavo;
    Open(&room, kTeacherClass);
    // Entering runs asynchronously. The result below may be delivered only once the controller is
    // waiting for it and has called the room.
    ASSERT_TRUE(WaitFor([&] { return State() == Op::AVRoom_Entering && !room.calls.empty(); }));
    // The test answers in the SDK's place, with zero codes for success and the term's id as the
    // room.
    controller->OnEnterRoomResult(0, {}, 0, {}, static_cast<int>(Directory::kTermId));
    ASSERT_EQ(State(), Op::AVRoom_Entered);
    // Runs what entering has posted, then drops the calls recorded so far, so that a test sees
    // only those it causes itself.
    test_support::ProcessEvents();
    room.Take();
  }
  void Log(const QString& line) { controller->OnRealPellixLog(line, 2); }
  // The text of one state report.
  QString Report() {
    // The classroom exists only after Open, so the listener is added on first use, and only once,
    // as it stays for the rest of the test.
    if (!listening_) {
      classroom->Listen<IVideoRoomCoreController::Evt_RoomStateInfo>(
          [this](IVideoRoomCoreController::Evt_RoomStateInfo* event) { report_ = event->text; });
      listening_ = true;
    }
    // Without this, a report that failed to arrive would return the text of the one before. The
    // event must arrive within NotifySDKStateInfo, since nothing is waited for.
    report_.clear();
    controller->NotifySDKStateInfo();
    return report_;
  }

  ScriptedRoom room;

 private:
  bool listening_ = false;
  QString report_;
};

TEST_F(RoomLogTest, TheOlderSdksLinesSetTheValuesOfTheStateReport) {
  // An ASSERT inside Enter leaves only Enter. This wrapper ends the test as well when entering has
  // failed.
  ASSERT_NO_FATAL_FAILURE(Enter());
  // The values before any line has set them: 0, -2 and 0.
  EXPECT_THAT(Report().toStdString(), testing::HasSubstr("recvBuf:0,[降噪 ANSFlag=-2] aucode:0"));

  struct Case {
    const char* line;
    const char* report;  // What the report says afterwards.
  };
  // The cases share one controller and depend on their order: a line that is not accepted must
  // leave the value of an earlier one. So 123 survives "9 more", which is not a number to the end,
  // 3 survives the empty and the unclosed bracket, and codec 12, accepted despite the spaces
  // around it, survives "abcd".
  const Case cases[] = {
      {"[net] qos_udt stat recvq 123", "recvBuf:123,"},
      // A pattern at the line's very start does not count.
      {"qos_udt stat recvq 7", "recvBuf:123,"},
      {"[net] qos_udt stat recvq 9 more", "recvBuf:123,"},
      {"[aud] ANS Flag(3) on", "ANSFlag=3]"},
      {"[aud] ANS Flag() on", "ANSFlag=3]"},
      {"[aud] ANS Flag(4 on", "ANSFlag=3]"},
      // A time-out of these two kinds is swallowed before any later pattern is tried.
      {"[x] timeout SubCmdSend=0xB ANS Flag(5)", "ANSFlag=3]"},
      {"[enc] Codec Change, new codec is  12 ", "aucode:12 "},
      {"[enc] Codec Change, new codec is abcd", "aucode:12 "},
  };
  for (const Case& c : cases) {
    Log(c.line);
    EXPECT_THAT(Report().toStdString(), testing::HasSubstr(c.report)) << c.line;
  }
  // A line that matches the pattern is traced even though its value is not a number; one that has
  // the pattern at its start does not match and leaves no trace.
  EXPECT_EQ(Traced("[qos_udt]: qos_udt stat recvq 9 more"), 1);
  EXPECT_EQ(Traced("[qos_udt]: qos_udt stat recvq 7"), 0);
  EXPECT_EQ(Traced("[音频降噪]: 3"), 1);
  EXPECT_EQ(Traced("SubCmdSend=0xB"), 0);
  // A time-out of another kind is not swallowed but traced whole, behind its own prefix.
  Log("[x] Timeout while waiting");
  EXPECT_EQ(Traced("[PELLIX]: [x] Timeout while waiting"), 1);
}

TEST_F(RoomLogTest, ARoomOfTheRealTimeSdkTakesNoLineToThePatterns) {
  ASSERT_NO_FATAL_FAILURE(Enter(/*wavo=*/true));
  Log("[aud] ANS Flag(3) on");
  EXPECT_THAT(Report().toStdString(), testing::HasSubstr("ANSFlag=-2]"));
  // The line itself still reaches the trace, only later. Waiting for it first gives the next check
  // its meaning: by then the line has been handled, and no noise reduction value was taken from
  // it.
  EXPECT_TRUE(WaitFor([&] { return Traced("[aud] ANS Flag(3) on") == 1; }));
  EXPECT_EQ(Traced("[音频降噪]"), 0);
}

TEST_F(RoomLogTest, CameraAndShareRightLinesShowTheirNotices) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  // Takes over the user interface's output until the end of the test, so it has to exist before
  // the first line is logged.
  ShownTexts shown;
  Log("[cam] AVCamera OnCaptureEvent nEvent = 7");
  Log("[cam] AVCamera OnCaptureEvent nEvent = 10");
  Log("[cam] AVCamera OnCaptureEvent nEvent = 6");
  Log("[room] RequestShareRight Callback(eResult=0, nRetCode=0, x)");
  Log("[room] RequestShareRight Callback(eResult=3, nRetCode=8, x)");
  // The notice ends with the term's id and the user's number, joined by a dash.
  const QString refused =
      QString("请求视频权限失败, 请重新上课再试(052-103.10) (%1-%2)").arg(Directory::kTermId).arg(Directory::kTeacher);
  // Five lines lead to three notices. Their order is not that of the lines: the notice of the
  // occupied camera comes after the refusal, although every camera line was logged before it.
  ASSERT_TRUE(WaitFor([&] { return shown.toasts.size() == 3; }));
  EXPECT_THAT(shown.toasts, ElementsAre("摄像头采集画面超时，请先确认摄像头功能设备正常。", refused,
                                        "摄像头正在被占用，无法访问！请关闭占用程序再试。"));
  EXPECT_EQ(Traced(refused), 1);
}

TEST_F(RoomLogTest, BufferStatisticsMarkTheNetworkOfEachStreamsSender) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  std::vector<std::pair<quint64, std::array<int, 4>>> events;
  classroom->Listen<IVideoRoomCoreController::Evt_AudioRecvBufferStatic>(
      [&](IVideoRoomCoreController::Evt_AudioRecvBufferStatic* event) {
        events.emplace_back(event->uin, event->values);
      });
  // Ties tiny id 701 to user 40001. The statistics lines carry only the tiny id, so this line must
  // come first for their events to name the user.
  Log("[ep] AVEndpointImpl           | identifier = 40001, tiny id = 701");
  // Waits for the sender's mark to become the expected one; the lines' steps run in the order they were posted.
  const auto statistics = [&](int tinyId, int fifth, int thirteenth, int expected) {
    // Thirteen values, of which the test varies the fifth and the last. The others are their own
    // positions, so the event's values can be traced back to their places.
    Log(QString("[jb] ]UID[%1] BufferStatistic: 1, 2, 3, 4, %2, 6, 7, 8, 9, [10|11|12|%3]")
            .arg(tinyId)
            .arg(fifth)
            .arg(thirteenth));
    return WaitFor([&] { return controller->GetUserNetQuality(tinyId) == expected; });
  };
  // A last value of 4001 marks 5 and one of 1001 marks 3, while 1000 in both places marks 0. A
  // fifth value of 1500 is expected to give 3 although the last is only 900. The mark also falls
  // again when the numbers improve.
  EXPECT_TRUE(statistics(701, 0, 4001, 5));
  EXPECT_TRUE(statistics(701, 0, 1001, 3));
  EXPECT_TRUE(statistics(701, 1500, 900, 3));
  EXPECT_TRUE(statistics(701, 1000, 1000, 0));
  // A sender that no endpoint line named is marked, but not announced.
  EXPECT_TRUE(statistics(702, 0, 4001, 5));
  // One event for each of the four lines of 701; the line of 702 adds none.
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(events.front().first, 40001u);
  // The third, fifth, thirteenth and twelfth values of the first line, in that order.
  EXPECT_THAT(events.front().second, ElementsAre(3, 0, 4001, 12));
  // The unknown sender does get an entry, with user 0; `at` would throw if there were none.
  EXPECT_EQ(CVideoRoomCoreController::s_mapTinyidToUin.at(702), 0u);
  // A stream is traced as new once, not again with each of its statistics lines.
  EXPECT_EQ(Traced("音视频新流 tinyid:701, uin:40001"), 1);
}

TEST_F(RoomLogTest, ANewDefaultPlayerIsOfferedOnceAtATime) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  ShownTexts shown;
  const QString change = "[dev] Zuz:OnCurrentDefaultDeviceChanged [Speaker] name:Desk, guid:{9a}.";
  // The same change arrives twice while no box has been answered yet, and only one box may come of
  // it.
  Log(change);
  Log(change);
  ASSERT_TRUE(WaitFor([&] { return !shown.boxes.isEmpty(); }));
  // Lets the steps of the second line run too before the boxes are counted.
  test_support::ProcessEvents();
  EXPECT_THAT(shown.boxes, ElementsAre("当前默认声音播放设备变更为:Desk,是否立刻使用?"));
  // Declining brings up a second box within the call itself, so no wait is needed. The change
  // logged next makes the third.
  shown.answer(false, false);
  EXPECT_EQ(shown.boxes.size(), 2);
  Log(change);
  EXPECT_TRUE(WaitFor([&] { return shown.boxes.size() == 3; }));
  shown.answer(true, false);

  // The microphone's change matters only while it is open.
  Log("[dev] Zuz:OnCurrentDefaultDeviceChanged [Mic] name:Headset, guid:{77}.");
  test_support::ProcessEvents();
  // There is no event to wait for when nothing should happen. The timer keeps the event loop
  // running for 700 ms, so that a box shown with a delay would still be counted.
  QTimer settle;
  settle.setSingleShot(true);
  settle.start(std::chrono::milliseconds(700));
  ASSERT_TRUE(WaitFor([&] { return !settle.isActive(); }));
  test_support::ProcessEvents();
  EXPECT_EQ(shown.boxes.size(), 3);
}

TEST_F(RoomLogTest, AFailedAudioCaptureReconnectsOnceInFiveMinutes) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  const QString failure = "[cap] [CAudCapBase][ERROR] FillBuffer size:0";
  // The two configurations differ only in the switch that turns the reconnection off.
  SetCommonPairs(R"({"net_request_check": "0", "DisableAutoReconnectWhenNoAudioPkg": "1"})");
  Log(failure);
  test_support::ProcessEvents();
  EXPECT_THAT(room.Take(), Not(Contains("Exit")));

  // The failure that was ignored above must not have started the five minutes, or this one would
  // not reconnect.
  SetCommonPairs(R"({"net_request_check": "0"})");
  Log(failure);
  // A reconnection shows as the controller leaving the room.
  ASSERT_TRUE(WaitFor([&] { return std::count(room.calls.begin(), room.calls.end(), "Exit") > 0; }));
  // The number of trace lines is remembered rather than fixed, as only its growth matters: the
  // failure that follows at once must add none.
  const int traced = Traced("音频异常,尝试重连");
  EXPECT_GT(traced, 0);
  Log(failure);
  test_support::ProcessEvents();
  EXPECT_EQ(Traced("音频异常,尝试重连"), traced);
}

TEST(DeviceLine, NameAndIdComeFromBetweenTheirMarks) {
  struct Case {
    const char* line;
    const char* name;
    const char* guid;
  };
  // In the first line " name:" begins at index 7 and is taken; in the second it begins at index 5
  // and is refused. The name ends before the comma, and the id keeps its braces but not the final
  // dot.
  const Case cases[] = {
      {"[dev] x name:Desk, guid:{ab-12}.", "Desk", "{ab-12}"},
      // " name:" too near the start, missing or after the id: nothing is taken.
      {"[dev] name:Desk, guid:{ab}.", "old", "old"},
      {"[dev] x guid:{ab}.", "old", "old"},
      {"[dev] x , guid:{ab} name:Desk", "old", "old"},
  };
  for (const Case& c : cases) {
    // Preset, so that a line from which nothing is taken shows as both values unchanged. A line
    // with only an id must not change the id alone.
    QString name = "old", guid = "old";
    GetDeviceNameAndGUIDFromSDKLog(c.line, name, guid);
    EXPECT_EQ(name, c.name) << c.line;
    EXPECT_EQ(guid, c.guid) << c.line;
  }
}

// The class's size, as the member list counts it.
class HeadCount final : public CCoreClassControllerBase, public IMemberListAndRoleRightCoreController {
 public:
  const Zuz::Members& GetCurrentAllMembers() const override { return members_; }
  const Zuz::HistoryMembers& GetHistoryMemberInfo() const override { return history_; }
  void RegeditChatMessageCallback(void*, ChatMessageCallback) override {}
  void UnRegeditChatMessageCallback(void*) override {}
  int GetTotalMemberCount() override { return count; }
  int GetManagerOrTeacherCount() override { return 1; }
  const Zuz::RoleInfo* GetRoleInfo(Zuz::RoleType) override { return nullptr; }
  Zuz::RoleType GetSelfRole() override { return {}; }
  bool GetRoleIconPath(Zuz::RoleType, Zuz::SexType, QString&) override { return false; }
  bool IsUinHaveRight(unsigned long long, Zuz::RoleRight::RightType) override { return false; }
  const Zuz::MemberInfo* GetMemberInfo(unsigned long long) override { return nullptr; }
  bool IsManagerOrTeacher(Zuz::RoleType) override { return false; }
  void MonitorSelfRight(Zuz::RoleRight::RightType, CCoreControllerBase*, RightCallback) override {}
  void RequestMemberListTotalCountAsync(CZuzFunction<void(unsigned int)>) override {}

  // Set by the test before each report; the report reads it through GetTotalMemberCount.
  int count = 0;

 private:
  // Empty, but needed: two of the getters return references, so the objects must live as long as
  // this one.
  Zuz::Members members_;
  Zuz::HistoryMembers history_;
};

TEST_F(RoomLogTest, TheEncodersBitrateFollowsTheSizeOfTheClass) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  controller->NotifySDKStateInfo();
  EXPECT_EQ(room.scale, 0.0f) << "no member list, no scale";
  // Being initialised under the interface's name in the classroom's context is what lets the
  // controller find the count.
  auto* members = new HeadCount;
  members->InitController(classroom->GetZuzContext(), "IMemberListAndRoleRightCoreController");
  // The counts lie on both sides of each limit: up to 500 the full bitrate, up to 1000 nine
  // tenths, above that eight tenths.
  for (const auto& [count, scale] : {std::pair{500, 1.0f}, {501, 0.9f}, {1000, 0.9f}, {1001, 0.8f}}) {
    members->count = count;
    controller->NotifySDKStateInfo();
    EXPECT_FLOAT_EQ(room.scale, scale) << count;
  }
  // The setting is a percentage and wins over the class's size: 1001 members alone would give 0.8.
  BaseLib::Base::SetIntConfig("int_ForceBitrateScale", 50, true);
  controller->NotifySDKStateInfo();
  EXPECT_FLOAT_EQ(room.scale, 0.5f);
  // Puts the full percentage back, so that 50 does not stay in the settings. The checks above are
  // EXPECTs and do not leave the test, so this line is reached even when one of them fails.
  BaseLib::Base::SetIntConfig("int_ForceBitrateScale", 100, true);
}

TEST_F(RoomLogTest, LossIsAccumulatedOverTheReportsThatSaySomething) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  // With both figures at 10000 the report counts as saying nothing, and the sum stays 0.
  room.stats.upLoss = 10000;
  room.stats.downLoss = 10000;
  EXPECT_THAT(Report().toStdString(), testing::HasSubstr("accLoss:0;avgLoss0"));
  // The whole 14900 therefore comes from this second report, and the average shown is half of it,
  // 7450.
  room.stats.downLoss = 9800;
  EXPECT_THAT(Report().toStdString(), testing::HasSubstr("accLoss:14900;avgLoss7450"));
}

TEST_F(RoomLogTest, AStreamThatOutlivesItsShareRestartsTheRoomOnTheSixthReport) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  // The room reports a local stream with frames and bitrate although the test has shared nothing.
  room.stats.local[0] = {.streamType = 0, .frameRate = 15, .videoBitrate = 600};
  for (int report = 1; report <= 5; ++report) controller->NotifySDKStateInfo();
  // Five such reports are tolerated. Taking the calls here also empties the record, so an Exit
  // found below belongs to the sixth.
  EXPECT_THAT(room.Take(), Not(Contains("Exit")));
  controller->NotifySDKStateInfo();
  EXPECT_THAT(room.Take(), Contains("Exit"));
}

TEST_F(RoomLogTest, AStampThatStandsStillBetweenTwoComparesIsCleared) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  // Only the stamp matters here; the frame comes without picture data.
  controller->OnSDKRemortVideo("40001", nullptr, 320, 240, Zuz::VideoSrc_Camera, 1000);
  const auto stamp = [&] { return controller->GetCurrentRoomStreamTimeStamp()["40001"].cameraTimeStamp; };
  controller->NotifySDKStateInfo();  // takes the snapshot
  controller->NotifySDKStateInfo();  // odd: no compare
  EXPECT_EQ(stamp(), 1000u);
  // The third report compares: the stamp is still the 1000 of the snapshot, so it is set to 0.
  controller->NotifySDKStateInfo();
  EXPECT_EQ(stamp(), 0u);
  // A stamp that moves is kept.
  controller->OnSDKRemortVideo("40001", nullptr, 320, 240, Zuz::VideoSrc_Camera, 2000);
  // Following the same rhythm, the fourth report compares nothing and the fifth meets 3000, which
  // differs from every earlier stamp, so it stays.
  controller->NotifySDKStateInfo();
  controller->OnSDKRemortVideo("40001", nullptr, 320, 240, Zuz::VideoSrc_Camera, 3000);
  controller->NotifySDKStateInfo();
  EXPECT_EQ(stamp(), 3000u);
}

// The compact parameters of a role, as the built-in configuration gives them.
QString RoleParameters(const QString& json) {
  // Passing the text through Qt's parser and writer removes the line breaks and spaces of the
  // literal and gives the keys Qt's own order, so it can be compared as plain text. Each role's
  // parameters end with a line break.
  return QString::fromUtf8(QJsonDocument::fromJson(json.toUtf8()).toJson(QJsonDocument::Compact)) + '\n';
}

TEST_F(RoomLogTest, WithoutTheServersItemTheBuiltInRolesAreGiven) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  StringPairVector configs;
  // Starts as None, so the check for Live below proves that the call has set it.
  IVideoRoomControllerCallBack::HalvexSence scene = IVideoRoomControllerCallBack::HalvexSence_None;
  ASSERT_TRUE(controller->OnInitHalvexEngine(&configs, &scene));
  EXPECT_EQ(scene, IVideoRoomControllerCallBack::HalvexSence_Live);
  const std::vector<std::string> names = {"1|ppt|screen|camera|media|自适应",
                                          "2|ppt|screen|高质量",
                                          "3|ppt|screen|高帧率",
                                          "4|camera|media|标清",
                                          "5|camera|media|高清",
                                          "6|camera|media|超清",
                                          "7|camera|media|蓝光",
                                          "8|handsup|连麦模式",
                                          "student_audience",
                                          "student_handsup"};
  // An ASSERT, because items 7 and 9 are read by index further down.
  ASSERT_EQ(configs.count, 10);
  std::vector<std::string> given;
  for (const auto& [name, parameters] : configs) given.push_back(name.toStdString());
  EXPECT_EQ(given, names);
  EXPECT_EQ(controller->GetRoleList(), names);
  // Written out by hand from the table of roles.
  EXPECT_EQ(configs.items[9].second,
            RoleParameters(R"({"audio":{"aec":1,"agc":1,"ans":1,"anti_dropout":-1,"au_scheme":1,"channel":1,
            "codec_prof":4129,"frame":40,"kbps":22,"max_antishake_max":1000,"max_antishake_min":500,
            "min_antishake":200,"sample_rate":48000,"silence_detect":0},"net":{"rc_anti_dropout":1,
            "rc_init_delay":100,"rc_max_delay":1400},"type":3,"video":{"anti_dropout":0,"codec_prof":5,
            "format_fix_height":240,"format_fix_width":320,"format_max_height":-1,"format_max_width":-1,"fps":-1,
            "fqueue_time":5,"live_adapt":1,"maxkbps":250,"maxqp":30,"minkbps":30,"minqp":10,"qclear":-1,
            "small_video_upload":0}})"));
  // Item 7 is the "8|handsup" role; its format is given as a negative number, not as text.
  EXPECT_TRUE(configs.items[7].second.contains(R"("format":-2,)"));
}

TEST_F(RoomLogTest, TheServersRolesComeDefaultsFirst) {
  // The item must be at the service before the classroom opens and asks for it. The keys are out
  // of order on purpose, and two of them carry the default mark.
  service_.Use<service::Configuration>().SetItem(
      Zuz::CSC::CSCItem_RoomRoleFlowControl,
      R"({"b": {"type": 1}, "x|default|y": {"type": 2}, "a": {"type": 3}, "w|default|": {"type": 4}})");
  // No result yet; the callback replaces it, and nothing is read from the configuration until the
  // update has been reported.
  int synced = -1;
  Zuz::CSC::SyncUpBuffer(
      classroom = OpenClassRoom(kTeacherClass), Zuz::CSC::CSCItem_RoomRoleFlowControl, 0,
      [&](int result, quint64, const std::string&) { synced = result; }, true);
  ASSERT_TRUE(WaitFor([&] { return synced == Zuz::CSC::CSCSync_Updated; }));

  // The roles are tested on their own here, without a controller or a room.
  CAVHalvexEngineInit roles;
  StringPairVector configs;
  auto scene = IVideoRoomControllerCallBack::HalvexSence_None;
  ASSERT_TRUE(roles.InitHalvexEngine(&configs, &scene, false, true, true));
  QStringList given;
  for (const auto& [name, parameters] : configs) given << name + " " + parameters;
  // Defaults come first, x before w, then the others by name. "w|default|" is handed over without
  // its closing bar, while the list of roles below keeps the name whole and in plain order.
  EXPECT_THAT(given, ElementsAre("x|default|y {\"type\":2}\n", "w|default| {\"type\":4}\n", "a {\"type\":3}\n",
                                 "b {\"type\":1}\n"));
  EXPECT_THAT(roles.GetRoleList(), ElementsAre("a", "b", "w|default|", "x|default|y"));

  // What is not an object leaves the roles alone; the record takes its first hundred.
  roles.ParseAVHalvexConfig("[1, 2]");
  roles.ParseAVHalvexConfig("{\"a\": ");
  // Neither the array nor the broken text has replaced or emptied the four roles.
  EXPECT_EQ(roles.Roles().size(), 4u);
  std::string many = "{";
  // The names run from 1000 to 1129, all of four digits, so their order as text is also their
  // order as numbers and the hundredth must be 1099.
  for (int role = 0; role < 130; ++role) many += (role ? ",\"" : "\"") + std::to_string(1000 + role) + "\":{}";
  roles.ParseAVHalvexConfig(many + "}");
  ASSERT_TRUE(roles.InitHalvexEngine(&configs, &scene, false, false, false));
  EXPECT_EQ(configs.count, StringPairVector::kCapacity);
  EXPECT_EQ(configs.items[99].first, "1099");
}

TEST(OldClientArguments, FollowTheEditionsTables) {
  // Each argument is encoded as a whole, name and value together. One that is not valid Base64
  // decodes to an empty text and so fails the comparison.
  const auto decoded = [](const QStringList& arguments) {
    std::vector<std::string> texts;
    for (const QString& argument : arguments)
      texts.push_back(
          QByteArray::fromBase64(argument.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).toStdString());
    return texts;
  };
  const ILoginCoreController::LoginKeys lite = {
      {"uid_type", "2"}, {"uid_a2", "a2||x"}, {"uid_appid", "77"}, {"uid_uin", "40001"}, {"p_skey", "s"}};
  // The class id 0 means none and leaves "-cId" out; the next check passes 42 and finds it.
  EXPECT_THAT(
      decoded(OldVersionClientArguments(lite, true, 9001, 0)),
      ElementsAre("-uid_type=2", "-uid_a2=a2||x", "-uid_appid=77", "-uid_uin=40001", "-termId=9001", "-fuin=40001"));
  EXPECT_THAT(decoded(OldVersionClientArguments(lite, true, 9001, 42)), Contains("-cId=42"));
  // If any of these four keys is missing there are no arguments at all, rather than an incomplete
  // set.
  for (const char* missing : {"uid_type", "uid_a2", "uid_appid", "uid_uin"}) {
    ILoginCoreController::LoginKeys keys = lite;
    keys.erase(missing);
    EXPECT_THAT(OldVersionClientArguments(keys, true, 9001, 42), IsEmpty()) << missing;
  }
  // The other edition's table differs: a key that is absent is passed with an empty value, as
  // "-p_lskey=" is, and "-uin" falls back to uid_uin.
  EXPECT_THAT(
      decoded(OldVersionClientArguments(lite, false, 9001, 7)),
      ElementsAre("-uin=40001", "-p_lskey=", "-p_skey=s", "-uid_origin_uid_type=", "-uid_a2=a2||x", "-uid_appid=77",
                  "-auth_version=", "-uid_type=2", "-termId=9001", "-fuin=40001", "-openid=", "-cId=7"));
  ILoginCoreController::LoginKeys withUin = lite;
  // A key "uin" of its own takes precedence over that fallback.
  withUin["uin"] = "o123";
  EXPECT_EQ(decoded(OldVersionClientArguments(withUin, false, 9001, 0)).front(), "-uin=o123");
  // The value of uid_a2 contains two bars, but the Base64 alphabet has none, so they never appear
  // in an argument.
  for (const QString& argument : OldVersionClientArguments(lite, false, 9001, 7)) EXPECT_FALSE(argument.contains("||"));
}

TEST_F(OlderKindTest, WithoutTheOlderClientTheClassEndsWithANotice) {
  // Has to be in place before Open, since the notice follows from opening the class and no further
  // step of the test causes it.
  ShownTexts shown;
  Open(&room, kTeacherClass);
  ASSERT_TRUE(WaitFor([&] { return shown.toasts.contains("进入直播间失败"); }));
  EXPECT_EQ(Traced("直播间降级失败，找不到降级版本course.quillon.test"), 1);
  // The class is given up before the room is entered, and the controller already counts as
  // leaving.
  EXPECT_THAT(room.calls, Not(Contains("Enter")));
  EXPECT_TRUE(controller->IsExitingOrExitedRoom());
}

}  // namespace
