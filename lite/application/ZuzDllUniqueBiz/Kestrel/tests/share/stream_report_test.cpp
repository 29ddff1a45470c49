#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/stream_report.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "platform/task/test_clock.h"
#include "tests/service/classroom/stream_reports.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;
using service::Directory;
using Room = IVideoRoomCoreController;

constexpr quint64 kStudent = Directory::kStudents[0];

// A room whose streams the test sets.
struct StreamsRoom : VideoRoomDouble {
  std::map<std::string, AVRoomUserState> GetCurrentRoomStreamTimeStamp() override { return streams; }
  std::map<std::string, AVRoomUserState> streams;
};

// What protoc reads in a report as the service received it.
std::string Decoded(const std::string& body) {
  return test_support::OutputOf(
      {"protoc", "--decode=zuz_live_stream.ReportLiveStreamReq",
       "-I" + test_support::SourcePath("lite/application/eduproto/proto").string(), "zuz_live_stream.proto"},
      {.input = body});
}

std::string FieldOf(const std::string& decoded, const std::string& field) {
  // The newline put in front lets a field on the first line match, and keeps a name from matching
  // the tail of a longer one or an indented, nested field. It also shifts positions by one, so the
  // position found is where the name starts in the unprefixed text. For "event_type: 1" that is 0,
  // and the value starts at 0 + 10 + 2 = 12. Only the first occurrence is read, and a missing
  // field gives an empty string.
  const size_t at = ("\n" + decoded).find("\n" + field + ": ");
  if (at == std::string::npos) return {};
  const size_t start = at + field.size() + 2;
  return decoded.substr(start, decoded.find('\n', start) - start);
}

class StreamReportTest : public KestrelTest {
 protected:
  StreamReportTest() : classroom_(OpenClassRoom()) {
    {
      // The lock is held for this block only and is free again before the controllers are created.
      auto lock = service_.Lock();
      service_.Use<service::StreamReports>();
    }
    CZuzContext* context = classroom_->GetZuzContext();
    room_ = CreateController<StreamsRoom, IVideoRoomCoreController>(context);
    Zuz::Core::AddCoreController(context, "IUIClassRoomController");
    Zuz::Core::AddCoreController(context, "IVideoRoomStreamReportCoreController");
  }

  // The event types of the reports that the service took, in their order.
  std::vector<int> Taken() {
    Settle();
    auto lock = service_.Lock();
    std::vector<int> types;
    for (const auto& report : service_.Use<service::StreamReports>().reports) types.push_back(report.event_type());
    return types;
  }
  std::vector<std::string> Sent() {
    Settle();
    std::vector<std::string> bodies;
    for (const service::Call& call : commands_.Calls("ReportLiveStream")) bodies.push_back(call.body);
    return bodies;
  }
  // The report of the entry is answered before the test goes on.
  void Enter() {
    classroom_->FireEvent(IUIClassRoomController::Evt_EnterRoomComplete());
    clock_.RunUntilIdle();
    Settle();
  }
  void StreamChange(quint64 uin, Zuz::ZuzUserAVStateEvt state) {
    Room::Evt_StreamTimeStampChange change;
    change.uin = uin;
    change.state = state;
    classroom_->FireEvent(change);
  }

  // Declared before classroom_, since members are initialised in this order: the test clock exists
  // already when OpenClassRoom() runs.
  platform::task::TestClock clock_;
  CCoreClassControllerBase* classroom_;
  StreamsRoom* room_ = nullptr;
};

TEST_F(StreamReportTest, ReportsGoOutInSequenceWithTheRoomsStreamsAndAHeartBeatEveryFiveSeconds) {
  room_->streams[std::to_string(kStudent)] = {.audioTimeStamp = 700};
  room_->streams[std::to_string(Directory::kTeacher)] = {.audioTimeStamp = 900,
                                                         .cameraTimeStamp = 1000,
                                                         .cameraServerTime = 1234,
                                                         .cameraWidth = 1280,
                                                         .cameraHeight = 720};
  room_->streams["notanumber"] = {.audioTimeStamp = 5};
  room_->streams["12345"] = {};
  Enter();
  clock_.Advance(5s);
  const std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  const std::string entered = Decoded(sent[0]);
  const std::string beat = Decoded(sent[1]);
  EXPECT_EQ(FieldOf(entered, "event_type"), "1");
  EXPECT_EQ(FieldOf(beat, "event_type"), "100");
  EXPECT_EQ(std::stoll(FieldOf(beat, "event_seq")), std::stoll(FieldOf(entered, "event_seq")) + 1);
  EXPECT_EQ(FieldOf(entered, "term_id"), std::to_string(Directory::kTermId));
  EXPECT_EQ(FieldOf(entered, "srv_appid"), "201");
  EXPECT_EQ(FieldOf(entered, "on_air"), "1");
  EXPECT_EQ(FieldOf(entered, "rec_priority"), "200");

  // Two streams: the one without a number and the one without time stamps are left out. The student has audio
  // alone; the teacher's camera comes with its server time and size.
  zuz_live_stream::ReportLiveStreamReq request;
  // FieldOf() sees top-level fields only, so the streams are read from the parsed message.
  ASSERT_TRUE(request.ParseFromString(sent[0]));
  ASSERT_EQ(request.streams_size(), 2);
  // The room's map sorts its keys as text, so the order in which the test set the streams does not
  // carry over.
  const auto& teacher = request.streams(0);
  const auto& student = request.streams(1);
  EXPECT_EQ(static_cast<quint64>(student.stream_uid()), kStudent);
  EXPECT_EQ(student.audio_rtp(), 700);
  // A time stamp that the room does not have leaves the field unset, not present with 0.
  EXPECT_FALSE(student.has_main_video_rtp());
  EXPECT_FALSE(student.has_aux_video_rtp());
  EXPECT_EQ(static_cast<quint64>(teacher.stream_uid()), Directory::kTeacher);
  EXPECT_EQ(teacher.main_video_rtp(), 1000);
  EXPECT_EQ(teacher.main_video_ntp(), 1234);
  EXPECT_EQ(teacher.main_width(), 1280);
  EXPECT_FALSE(teacher.has_aux_width());

  clock_.Advance(5s);
  EXPECT_EQ(Taken(), (std::vector<int>{1, 100, 100}));
}

TEST_F(StreamReportTest, ADroppedReportGoesAgainWithEachHeartBeatUntilTakenAndIsListedOnce) {
  Enter();
  // The class begins while the service fails.
  commands_.Script("ReportLiveStream", {.code = 500});
  IUIClassRoomController::Evt_ClassStatePush push;
  push.bClassBegin = true;
  push.uCurrentTeacherUin = Directory::kTeacher;
  classroom_->FireEvent(push);
  clock_.RunUntilIdle();
  // The entry was taken; the class's start was sent too, but answered with 500.
  EXPECT_EQ(Taken(), (std::vector<int>{1}));
  EXPECT_EQ(Sent().size(), 2u);

  // The next tick's heart-beat goes, and a second later the class's start again, with its first sequence.
  clock_.Advance(6s);
  const std::vector<std::string> sent = Sent();
  // The entry, the failed start, the heart-beat at 5 s and the repeat at 6 s.
  ASSERT_EQ(sent.size(), 4u);
  const std::string first = Decoded(sent[1]);
  const std::string again = Decoded(sent.back());
  EXPECT_EQ(FieldOf(first, "event_type"), "101");
  EXPECT_EQ(FieldOf(again, "event_type"), "101");
  // Sequence and client time must be those of the first attempt: the report goes again as it was
  // made, not built anew.
  EXPECT_EQ(FieldOf(again, "event_seq"), FieldOf(first, "event_seq"));
  EXPECT_EQ(FieldOf(again, "cli_ms"), FieldOf(first, "cli_ms"));
  EXPECT_EQ(Taken(), (std::vector<int>{1, 100, 101}));

  // Taken now: later ticks send heart-beats alone.
  clock_.Advance(10s);
  // The clock went from 6 s to 16 s, past the ticks at 10 s and 15 s, hence two more heart-beats.
  EXPECT_EQ(Taken(), (std::vector<int>{1, 100, 101, 100, 100}));
}

TEST_F(StreamReportTest, VideoGoingOffWaitsThreeSecondsAndTheOwnStreamHalfASecond) {
  Enter();
  StreamChange(kStudent, Zuz::EVENT_ID_NO_CAMERA_VIDEO);
  // The whole wait stays below the five seconds of the first tick, so no heart-beat, type 100,
  // mixes into the lists.
  clock_.Advance(2999ms);
  EXPECT_EQ(Taken(), (std::vector<int>{1}));
  clock_.Advance(1ms);
  EXPECT_EQ(Taken(), (std::vector<int>{1, 4}));

  StreamChange(kStudent, Zuz::EVENT_ID_NO_AUDIO);
  // The clock is not advanced here, so a report that waited would be missing below.
  clock_.RunUntilIdle();
  EXPECT_EQ(Taken(), (std::vector<int>{1, 4, 6})) << "sound going off is told at once";
}

}  // namespace
