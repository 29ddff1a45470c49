/*
 * Runs answer sheets from both sides: the teacher who sets a question and watches the tally, and
 * the student who answers it. The teacher tests open the set-up page from the toolbar, start a
 * sheet and follow the switch to the result page; answers, odd tallies and pushes are fed in
 * through the service. The student tests start sheets at the service and follow the window through
 * choosing, finished and closed. Most steps are asynchronous, so a test waits for a page or a
 * count to change before it reads the rest. Options are numbered from 0 throughout.
 */
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/tools/tools_fixture.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x84.pb.h"

namespace {

using service::Directory;
using test_support::WaitFor;

constexpr uint64_t kFirst = Directory::kStudents[0];
constexpr uint64_t kSecond = Directory::kStudents[1];
constexpr int kMultipleChoice = 2;

class TeacherAnswerSheetTest : public ToolsTest {
 protected:
  // Looks up the current page on each call, so it can be polled inside WaitFor while the stack
  // switches.
  QWidget& Page() { return *Find<QStackedWidget>("frm_answerSheet").currentWidget(); }
  QString Count(int option) { return Find<QLabel>(QString("as_sta_personNum_%1").arg(option)).text(); }
};

// Two students answer differently; the teacher's counts, bars and names follow, and the sheet ends on the button.
TEST_F(TeacherAnswerSheetTest, TheTallyShowsWhatEachStudentChose) {
  QWidget& row = LoadToolButtons();
  Find(QStringLiteral("CT_IUIAnswerSheetBtnController")).click();
  auto& start = Find<QPushButton>("btn_answerStart ZuzSmallBtn");
  // The set-up has taken the configuration once the letters know their counts.
  ASSERT_TRUE(WaitFor([&] { return Find("as_btn_select_4").property("AnswerSelectBtnNumForClick").toInt() == 5; }));
  // Button 4 is the fifth letter, so this click asks for five options, A to E.
  Find("as_btn_select_4").click();
  EXPECT_EQ(Find<QLabel>("sta_selectItemCount").text(), "5");
  EXPECT_FALSE(Find("as_btn_select_5").isChecked());
  Find<QCheckBox>("btn_multiChoice ZuzOnOffCheckBtn").click();
  Find("as_btn_time_1").click();
  Screenshot(*start.window(), "teacher_answer_sheet_question");
  start.click();

  ASSERT_TRUE(WaitFor([&] { return Page().objectName() == "frm_result"; }));
  // The sheet as the service received it. Its seq is needed below, since an answer must name the
  // sheet it belongs to.
  const service::AnswerSheets::Sheet sheet = Sheet();
  EXPECT_EQ(sheet.options, 5u);
  EXPECT_EQ(sheet.seconds, 60u);
  EXPECT_EQ(sheet.style, static_cast<uint32_t>(kMultipleChoice));
  // The first student picks A and C, the second C alone; 0 means that the service accepted the
  // answer.
  EXPECT_EQ(Answer(kFirst, sheet.seq, {0, 2}), 0);
  EXPECT_EQ(Answer(kSecond, sheet.seq, {2}), 0);

  // C reaches 2 once both answers are counted, so the other counts can be read without a further
  // wait.
  ASSERT_TRUE(WaitFor([&] { return Count(2) == "(2人)"; }));
  EXPECT_EQ(Count(0), "(1人)");
  EXPECT_EQ(Count(1), "(0人)");
  // The bars show the share of the students who answered: one of two is 50, two of two is 100.
  EXPECT_EQ(Find<QProgressBar>("as_prog_percent_0").value(), 50);
  EXPECT_EQ(Find<QProgressBar>("as_prog_percent_2").value(), 100);
  // isVisibleTo asks whether the row itself is hidden within the window, whatever the state of the
  // window.
  EXPECT_FALSE(Find<QLabel>("as_sta_select_5").isVisibleTo(start.window()));
  auto& names = Find<QTableWidget>("frm_resultDetailTable");
  EXPECT_EQ(names.columnCount(), 5);
  EXPECT_EQ(names.horizontalHeaderItem(2)->text(), "C(2人)");
  // Columns are options and rows are the students who chose them. The first student therefore
  // appears in columns 0 and 2, and the second in row 1 of column 2.
  const QString first = Cell(names, 0, 0);
  EXPECT_FALSE(first.isEmpty());
  EXPECT_EQ(Cell(names, 0, 2), first);
  EXPECT_NE(Cell(names, 1, 2), first);
  EXPECT_FALSE(Cell(names, 1, 2).isEmpty());
  Find("btn_tabAnswerDetails").click();
  Screenshot(*start.window(), "teacher_answer_sheet_names");

  auto& finish = Find<QPushButton>("btn_answerFinish ZuzSmallBtn");
  // The bracket after the text belongs to a running sheet; it is gone once the sheet has ended, as
  // checked below.
  EXPECT_TRUE(finish.text().startsWith("结束答题 ("));
  finish.click();
  ASSERT_TRUE(WaitFor([&] { return Sheet().ended; }));
  auto& restart = Find<QPushButton>("btn_answerRestart ZuzSmallBtn");
  ASSERT_TRUE(WaitFor([&] { return restart.isVisibleTo(start.window()); }));
  EXPECT_EQ(finish.text(), "结束答题");
  restart.click();
  EXPECT_EQ(Page().objectName(), "frm_question");
  // Restarting goes back to the set-up page with four options, not the five of the sheet before.
  EXPECT_EQ(Find<QLabel>("sta_selectItemCount").text(), "4");
  delete &row;
}

// A count in the tally larger than any class shows on its row, but the name table does not grow a row for each.
TEST_F(TeacherAnswerSheetTest, AnImpossibleCountLeavesTheNameTableSmall) {
  QWidget& row = LoadToolButtons();
  Find(QStringLiteral("CT_IUIAnswerSheetBtnController")).click();
  ASSERT_TRUE(WaitFor([&] { return Find("as_btn_select_4").property("AnswerSelectBtnNumForClick").toInt() == 5; }));
  Find<QPushButton>("btn_answerStart ZuzSmallBtn").click();
  ASSERT_TRUE(WaitFor([&] { return Page().objectName() == "frm_result"; }));

  quillon::im::cs::cmd0x3e0::RspBody reply;
  reply.set_uint32_sub_cmd(1);
  auto* tally = reply.mutable_msg_subcmd0x1_rsp_answersheet()->mutable_msg_subcmd0x4_rsp_getanswerresult();
  tally->set_uint32_options_count(4);
  // 0x7fffffff is 2147483647, the largest 32-bit signed value. One table row for each such student
  // would exhaust memory.
  for (const uint32_t count : {0x7fffffffu, 0u, 0u, 0u}) tally->add_rpt_uint32_answer_results(count);
  tally->set_uint32_valid_answer(0x7fffffff);
  tally->set_uint32_next_req_time(3);
  // Scripted after the result page is up, so that it answers a request for the tally.
  commands_.Script("0x3e0", service::Reply::Of(reply));
  ASSERT_TRUE(WaitFor([&] { return Count(0) == "(2147483647人)"; }));
  // The count label has already changed, so the reply has been handled by the time the rows are
  // counted.
  EXPECT_LE(Find<QTableWidget>("frm_resultDetailTable").rowCount(), 10000);
  delete &row;
}

// A sheet another teacher runs is joined, and its end comes by the push.
TEST_F(TeacherAnswerSheetTest, AnotherSheetArrivesByThePushAndEndsByIt) {
  LoadToolButtons();
  Find(QStringLiteral("CT_IUIAnswerSheetBtnController")).click();
  ASSERT_TRUE(WaitFor([&] { return Find("as_btn_select_4").property("AnswerSelectBtnNumForClick").toInt() == 5; }));
  // Serves as the sheet's number and as its start time. With 120 seconds to answer, the sheet is
  // still running when the push arrives.
  const uint32_t seq = Zuz::Core::GetServerTimeInSecondAsDword();
  namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x84;
  // Both the start and the end part are filled in each time, and kind alone tells which one
  // applies: 1 starts the sheet, 2 ends it.
  const auto sheetPush = [&](uint32_t kind) {
    push::MsgBody body;
    body.set_uint32_sub_cmd(1);
    body.mutable_msg_subcmd0x1_answersheet()->set_uint32_sub_cmd(kind);
    auto* started = body.mutable_msg_subcmd0x1_answersheet()->mutable_msg_subcmd0x1_startanswer();
    started->set_uint32_course_id(Directory::kTermId);
    started->set_uint32_seq(seq);
    started->set_uint32_options_count(9);
    started->set_uint32_answer_time(120);
    started->set_uint32_start_time(seq);
    started->set_uint64_uin(Directory::kStudents[2]);
    auto* ended = body.mutable_msg_subcmd0x1_answersheet()->mutable_msg_subcmd0x2_endanswer();
    ended->set_uint32_course_id(Directory::kTermId);
    ended->set_uint32_seq(seq);
    return body.SerializeAsString();
  };
  // The two bytes open a length-delimited field and break off inside its length, so the body
  // cannot be parsed. The page must stay as it is.
  commands_.Send(Directory::kTeacher, {.command = "0x84", .body = "\x12\xff", .store_sequence = 5});
  Settle();
  EXPECT_EQ(Page().objectName(), "frm_question");
  // The sequence numbers rise from 5 to 7 so that 6 can arrive afterwards as a late one.
  commands_.Send(Directory::kTeacher, {.command = "0x84", .body = sheetPush(1), .store_sequence = 7});
  ASSERT_TRUE(WaitFor([&] { return Page().objectName() == "frm_result"; }));
  auto& finish = Find<QPushButton>("btn_answerFinish ZuzSmallBtn");
  // The sheet was started by someone else, so this teacher sees the button but cannot end the
  // sheet with it.
  EXPECT_FALSE(finish.isEnabled());
  // Nine options from the server still make six rows at most.
  EXPECT_TRUE(Find<QLabel>("as_sta_select_5").isVisibleTo(finish.window()));
  // An older push is stale.
  commands_.Send(Directory::kTeacher, {.command = "0x84", .body = sheetPush(2), .store_sequence = 6});
  Settle();
  EXPECT_TRUE(finish.isVisibleTo(finish.window()));
  // The same body as the stale push; the higher sequence number is what makes it count.
  commands_.Send(Directory::kTeacher, {.command = "0x84", .body = sheetPush(2), .store_sequence = 8});
  ASSERT_TRUE(WaitFor([&] { return !finish.isVisibleTo(finish.window()); }));
}

class StudentAnswerSheetTest : public ToolsTest {
 protected:
  StudentAnswerSheetTest() : ToolsTest(kFirst) {}
  QWidget& Page() { return *Find<QStackedWidget>("AnswerSheetStackedWidget").currentWidget(); }
  // Searches the top-level windows and gives false for a widget that does not exist as well as for
  // a hidden one, so it can be polled before the sheet's window has been made.
  bool Shown(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* found = top->findChild<QWidget*>(name); found && found->isVisible()) return true;
    }
    return false;
  }
};

TEST_F(StudentAnswerSheetTest, TheStudentAnswersAndTheNextSheetStartsClear) {
  ASSERT_TRUE(present_.contains(kFirst));
  const uint32_t seq = Zuz::Core::GetServerTimeInSecondAsDword();
  // Four options, 60 seconds and style 1, the single choice.
  ASSERT_EQ(StartSheet(seq, 4, 60, 1), 0);
  ASSERT_TRUE(WaitFor([&] { return Shown("frm_selectAnswer"); }));
  EXPECT_FALSE(Shown("as_btn_select_4"));
  auto& commit = Find<QPushButton>("btn_commit ZuzSmallBtn");
  EXPECT_FALSE(commit.isEnabled());
  Find("as_btn_select_0").click();
  // With a single choice, picking B releases A.
  Find("as_btn_select_1").click();
  EXPECT_FALSE(Find("as_btn_select_0").isChecked());
  Screenshot(*commit.window(), "student_answer_sheet");
  commit.click();
  ASSERT_TRUE(WaitFor([&] { return Page().objectName() == "frm_answerComplete"; }));
  EXPECT_TRUE(Shown("as_label_result_1"));
  EXPECT_FALSE(Shown("as_label_result_0"));
  // The service holds the index of B alone, so the released choice was not sent.
  EXPECT_EQ(Sheet().answers[kFirst], std::vector<uint32_t>{1});

  ASSERT_EQ(EndSheet(seq), 0);
  ASSERT_TRUE(WaitFor([&] { return Page().objectName() == "frm_answerSheetClose"; }));
  // A new number makes this another sheet; it has three options and style 2, the multiple choice.
  ASSERT_EQ(StartSheet(seq + 1, 3, 30, 2), 0);
  ASSERT_TRUE(WaitFor([&] { return Page().objectName() == "frm_selectAnswer"; }));
  // B was picked on the sheet before and must not carry over to this one.
  EXPECT_FALSE(Find("as_btn_select_1").isChecked());
  EXPECT_EQ(Find<QPushButton>("btn_commit ZuzSmallBtn").window()->windowTitle(), " 多选题");
}

class StudentReEntryTest : public StudentAnswerSheetTest {};

// A student who comes back into a running sheet finds the button, and behind it the earlier answer.
TEST_F(StudentReEntryTest, AStudentComingBackFindsTheEarlierAnswer) {
  const uint32_t seq = Zuz::Core::GetServerTimeInSecondAsDword();
  ASSERT_EQ(StartSheet(seq, 4, 120, 2), 0);
  // The answer goes straight to the service and not through a window, so the window loaded next
  // has to learn of it from there.
  ASSERT_EQ(Answer(kFirst, seq, {0, 3}), 0);
  QWidget& again = Load(IUIClassRoomWindowController::xtml, Directory::kTermId);
  again.show();
  QAbstractButton* button = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    // More than one button may carry this name, so a visible one is picked.
    for (auto* candidate : again.findChildren<QAbstractButton*>("CT_IUIStudentAnswerSheetBtnController"))
      if (candidate->isVisible()) button = candidate;
    return button != nullptr;
  }));
  button->click();
  ASSERT_TRUE(WaitFor([&] { return Shown("frm_answerComplete"); }));
  EXPECT_TRUE(Shown("as_label_result_0"));
  EXPECT_TRUE(Shown("as_label_result_3"));
  EXPECT_FALSE(Shown("as_label_result_1"));
}

}  // namespace
