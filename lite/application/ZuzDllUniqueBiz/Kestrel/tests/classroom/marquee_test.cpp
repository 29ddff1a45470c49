/*
 * Sends encoded server pushes to a student's classroom window and checks the label that shows the
 * student's number, either moving across the picture or repeated as a watermark. The fixture loads
 * the window, begins the class with a 0x59 push and then looks up the marquee controller, which
 * the tests question directly. A 0x8c push chooses the form, and a further 0x59 push ends the
 * class. Movement is stepped by calling OnTimer by hand, so no test waits for a real timer.
 */
#include <QApplication>
#include <QLabel>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/Marquee/marquee_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x8c.pb.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Marquee = CUIZuzMarqueeController;
namespace mark = quillon::im::s2c::msgtype0x210::submsgtype0x8c;
namespace attend = quillon::im::s2c::msgtype0x210::submsgtype0x59;
constexpr quint64 kStudent = Directory::kStudents[0];

// The command is serialised first and then stored as bytes in the outer message, so there are two
// layers to decode. The details are passed on as plain text, which lets a test send something that
// is not JSON. Command id 0 is the one the marquee obeys; the first row of the table shows id 1
// being ignored.
std::string MarqueePush(const std::string& details, unsigned commandId = 0) {
  mark::CmdBody command;
  command.set_uint32_cmd_id(commandId);
  command.set_str_req_details(details);
  mark::MsgBody body;
  body.set_uint64_req_uin(Directory::kTeacher);
  body.set_str_course_abs_id(std::to_string(Directory::kTermId));
  body.set_bytes_body(command.SerializeAsString());
  return body.SerializeAsString();
}

// Sub-command 1 begins the class and names the teacher. Any other value fills the class-over part,
// and the tests use 2 for it.
std::string ClassPush(unsigned subCommand) {
  attend::MsgBody push;
  push.set_uint32_subcmd(subCommand);
  const std::string course = std::to_string(Directory::kTermId);
  if (subCommand == 1) {
    push.mutable_msg_subcmd0x1_push_attendclass()->set_uint64_uin(Directory::kTeacher);
    push.mutable_msg_subcmd0x1_push_attendclass()->set_str_course_abs_id(course);
  } else {
    push.mutable_msg_subcmd0x2_push_classover()->set_str_course_abs_id(course);
  }
  return push.SerializeAsString();
}

// Looks for a pixel that is not fully transparent and stops at the first. A picture without pixels
// skips both loops and counts as blank.
bool HasInk(const QPixmap& picture) {
  const QImage image = picture.toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

// A student's classroom window in a class that has begun; the marquee follows the server's pushes.
class MarqueeTest : public KestrelTest {
 protected:
  MarqueeTest() : KestrelTest(kStudent) {
    SetCommonPairs(R"({"net_request_check": "0", "DisableHandsV2": "1"})");
    probe_ = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(probe_->GetZuzContext());
    Zuz::Core::AddCoreController(probe_->GetZuzContext(), "IUIClassRoomController");
    window_ = &Load(IUIClassRoomWindowController::xtml, Directory::kTermId);
    window_->resize(1280, 760);
    window_->show();
    Push("0x59", ClassPush(1));
    // Nothing here adds the marquee itself, so it has to exist by now through the loaded window or
    // the begun class.
    marquee_ = dynamic_cast<Marquee*>(probe_->FindController<IUIZuzMarqueeController>());
    if (!marquee_) throw std::runtime_error("no marquee");
  }

  void Push(const std::string& command, const std::string& body) {
    commands_.Send(kStudent, {.command = command, .body = body});
    Settle();
  }

  CCoreClassControllerBase* probe_ = nullptr;
  QWidget* window_ = nullptr;
  Marquee* marquee_ = nullptr;
};

// Pushes as protoc encodes them, in order: each row starts from the form the row before it left.
TEST_F(MarqueeTest, ThePushChoosesTheFormAndMalformedOnesChangeNothing) {
  // The first two rows leave the form at none. After them the integer 1 gives the moving form and
  // the integers 0 and 2 the watermark, while a text, a missing mode or unreadable details fall
  // back to moving: "details not JSON" arrives on a watermark and turns it into moving text.
  const struct {
    const char* what;
    std::string body;
    Marquee::MarqueeMode mode;
  } kRows[] = {
      {"another command", MarqueePush(R"({"watermaskMode": 0})", 1), Marquee::kNone},
      {"no body", "\x0a\xff", Marquee::kNone},
      {"moving", MarqueePush(R"({"watermaskMode": 1})"), Marquee::kMoving},
      {"watermark", MarqueePush(R"({"watermaskMode": 0})"), Marquee::kStatic},
      {"details not JSON", MarqueePush("watermaskMode=2"), Marquee::kMoving},
      {"another integer", MarqueePush(R"({"watermaskMode": 2})"), Marquee::kStatic},
      {"the text 1", MarqueePush(R"({"watermaskMode": "1"})"), Marquee::kMoving},
      {"no mode", MarqueePush(R"({})"), Marquee::kMoving},
  };
  for (const auto& [what, body, mode] : kRows) {
    Push("0x8c", body);
    EXPECT_EQ(marquee_->Mode(), mode) << what;
    EXPECT_EQ(marquee_->IsMoving(), mode == Marquee::kMoving) << what;
    // As long as no form has been chosen, nothing is demanded of the label, which may not exist
    // yet.
    if (mode != Marquee::kNone) {
      EXPECT_TRUE(marquee_->Label() && marquee_->Label()->isVisible()) << what;
    }
  }
  EXPECT_EQ(marquee_->Label()->text(), QString::number(kStudent));
  Screenshot(*window_, "marquee_moving");

  // The class ends: the id goes and stops moving; the form stays for the next command.
  Push("0x59", ClassPush(2));
  EXPECT_FALSE(marquee_->Label()->isVisible());
  EXPECT_FALSE(marquee_->IsMoving());
  EXPECT_EQ(marquee_->Mode(), Marquee::kMoving);
}

TEST_F(MarqueeTest, TheTextCrossesTheUpperPartAndStartsAgainAtTheLeft) {
  Push("0x8c", MarqueePush(R"({"watermaskMode": 1})"));
  ASSERT_TRUE(marquee_->IsMoving());
  EXPECT_GE(marquee_->Margins().top(), 40);
  QWidget& frame = *marquee_->Label()->parentWidget();
  int left = marquee_->Margins().left();
  bool wrapped = false;
  // The bound keeps a marquee that never wraps from looping for ever. At 2 pixels a step, 2000
  // steps cover 4000 pixels, well beyond the 1280 of the window.
  for (int tick = 0; tick < 2000 && !wrapped; ++tick) {
    marquee_->OnTimer(100);
    const QMargins now = marquee_->Margins();
    EXPECT_GE(now.top(), 41);
    // The left margin shrinks only when a new pass starts. The position before must have been too
    // far right for another step: with a frame of 800 and a label of 100 it has to exceed 698. The
    // new pass starts at 2.
    if (now.left() < left) {
      wrapped = true;
      EXPECT_EQ(now.left(), 2);
      EXPECT_GT(left, frame.width() - marquee_->Label()->width() - 2);
    } else {
      EXPECT_EQ(now.left(), left + 2);
    }
    left = now.left();
  }
  EXPECT_TRUE(wrapped);
  // The next pass runs in the upper quarter.
  EXPECT_LE(marquee_->Margins().top(), std::max(41, frame.height() / 4));
  // A second command while the text moves changes nothing.
  const QMargins before = marquee_->Margins();
  Push("0x8c", MarqueePush(R"({"watermaskMode": 1})"));
  EXPECT_EQ(marquee_->Margins(), before);
}

// The watermark covers the frame in tilted rows, stays empty on a frame too small for a row, and lets the window
// shrink.
TEST_F(MarqueeTest, TheWatermarkFollowsTheFrameAndLetsTheWindowShrink) {
  Push("0x8c", MarqueePush(R"({"watermaskMode": 0})"));
  ASSERT_EQ(marquee_->Mode(), Marquee::kStatic);
  QWidget& frame = *marquee_->Label()->parentWidget();
  // The layout sizes the frame in the event loop, so measuring it earlier could give a size that
  // does not last.
  ASSERT_TRUE(WaitFor([&] { return frame.width() > 400; }));
  const QSize shown = frame.size();
  EXPECT_TRUE(HasInk(marquee_->GeneratePixmap()));
  // The picture is 1.3 times the frame in both directions, cut to whole pixels: a width of 1001
  // gives 1301.
  EXPECT_EQ(marquee_->Label()->pixmap(Qt::ReturnByValue).size(),
            QSize(int(shown.width() * 1.3), int(shown.height() * 1.3)));
  Screenshot(*window_, "marquee_watermark");

  window_->resize(960, 600);
  ASSERT_TRUE(WaitFor([&] { return frame.width() < shown.width(); }));
  // Compared with the frame's present width, so a picture kept from before the resize would fail.
  EXPECT_EQ(marquee_->Label()->pixmap(Qt::ReturnByValue).width(), int(frame.width() * 1.3));
  // A QLabel normally asks for at least the size of its pixmap. If that reached the layout, the
  // oversized watermark would keep the window from getting this narrow.
  EXPECT_EQ(window_->minimumSizeHint().width() <= 960, true);

  frame.setFixedSize(60, 40);
  // GeneratePixmap is called directly and works from the frame's new size, so there is no need to
  // wait for the label to be updated.
  EXPECT_FALSE(HasInk(marquee_->GeneratePixmap()));
}

}  // namespace
