#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "platform/task/test_clock.h"

namespace {

using namespace std::chrono_literals;
using service::Directory;

struct OwnClock {
  platform::task::TestClock clock;
};

// A teacher's class of the given kind on the test clock. The usage record counts a tick every 10 s from the window's
// first showing and is reported when the classroom ends.
class UsageReportsTest : private OwnClock, public HandsTest {
 protected:
  explicit UsageReportsTest(CZuzContext::ContextType kind = CZuzContext::kD12)
      : HandsTest(Directory::kTeacher, 0, kind) {
    // Only the class's own teacher keeps a record: the class has begun under this user.
    quillon::im::s2c::msgtype0x210::submsgtype0x59::MsgBody begun;
    begun.set_uint32_subcmd(1);
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_uint64_uin(Directory::kTeacher);
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_str_course_abs_id(std::to_string(Directory::kTermId));
    commands_.Send(Directory::kTeacher, {.command = "0x59", .body = begun.SerializeAsString()});
    Settle();
    if (!test_support::WaitFor([&] { return classroom->FindController<IUIClassRoomController>()->IsSelfTeacher(); }))
      throw std::runtime_error("the class has not begun under its teacher");
  }

  void EndClassRoom() {
    CZuzContext* context = classroom->GetZuzContext();
    ZuzContextMgr::Instance()->UnRegContext(context->GetContextID());
    delete context;
    classroom = nullptr;
    test_support::ProcessEvents();
  }
  QStringList Report(const QString& action) {
    const std::vector<QStringList> reports = DataReports(action);
    EXPECT_EQ(reports.size(), 1u) << action.toStdString();
    return reports.empty() ? QStringList() : reports.front();
  }
  // Value and text fields as DataReports gives them.
  static QString Val(const QStringList& report, int n) { return report.value(4 + n); }

  platform::task::TestClock& clock_ = OwnClock::clock;
};

class OrdinaryClassUsageTest : public UsageReportsTest {
 protected:
  OrdinaryClassUsageTest() : UsageReportsTest(CZuzContext::kCourse) {}
};

TEST_F(UsageReportsTest, AClassThatEndsBeforeItsFirstTickReportsNothing) {
  clock_.Advance(9s);
  EndClassRoom();
  EXPECT_TRUE(DataReports("TeaAVState").empty());
  EXPECT_TRUE(DataReports("TeaPerformance").empty());
}

TEST_F(UsageReportsTest, TheTicksOfTheClassAreReportedAtItsEnd) {
  clock_.Advance(30s);
  EndClassRoom();
  const QStringList state = Report("TeaAVState");
  const QStringList performance = Report("TeaPerformance");
  ASSERT_FALSE(state.isEmpty());
  ASSERT_FALSE(performance.isEmpty());
  EXPECT_EQ(Val(state, 2), "3");  // Three ticks, no share.
  EXPECT_EQ(Val(state, 4), "0");
  EXPECT_EQ(Val(performance, 2), "3");
}

TEST_F(OrdinaryClassUsageTest, OnlyD12ClassesKeepTheRecord) {
  clock_.Advance(30s);
  EndClassRoom();
  EXPECT_TRUE(DataReports("TeaAVState").empty());
}

}  // namespace
