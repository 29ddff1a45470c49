/*
 * Tests two small windows: the one that opens a class by its term id and the one in which a
 * student writes a question. Each is loaded from its description, filled in through its child
 * widgets and submitted by its button. Refused input leaves the window usable, and accepted input
 * closes it.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/open_class_by_id.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_hands_up.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"

namespace {

using service::Directory;
using test_support::WaitFor;

class OpenClassByIdTest : public KestrelTest {};

TEST_F(OpenClassByIdTest, OnlyADigitTextThatCanBeATermIdOpensAClass) {
  QWidget& window = Load(IUIOpenClassByTermIDWndController::xtml);
  window.show();
  Screenshot(window, "open_class_by_id");
  auto& field = Child<QLineEdit>(window, "TermID");
  auto& ok = Child<QAbstractButton>(window, "okButton ZuzStdBtn");
  int position = 0;
  // The validator turns away letters and a text of 21 digits while typing; numbers of a wrong size
  // pass it and are refused on the button.
  for (QString typed : {QString("12ab"), QString(21, '1')}) {
    EXPECT_NE(field.validator()->validate(typed, position), QValidator::Acceptable) << typed.toStdString();
  }
  // Too small, and too large for 32 bits, where a cut number would name another class.
  for (const char* typed : {"999999", "4295967296"}) {
    field.setText(typed);
    ok.click();
    // A second box like an open one is refused, so each goes before the next.
    const QPointer<CZuzMsgBoxWidget> box = &AwaitBox("请输入具体的期ID");
    box->close();
    ASSERT_TRUE(WaitFor([&] { return !box; }));
    EXPECT_TRUE(window.isVisible()) << typed;
  }
  const QPointer<QWidget> alive(&window);
  // Leading zeros do not change the number, so this still names the term.
  field.setText(QString("00") + QString::number(Directory::kTermId));
  ok.click();
  // The window may be deleted or just hidden, and the guarded pointer covers both.
  EXPECT_TRUE(WaitFor([&] { return !alive || !alive->isVisible(); }));
}

class QuestionTest : public KestrelTest {
 protected:
  QuestionTest() : KestrelTest(Directory::kStudents[0]) {
    probe_ = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
  }
  CCoreClassControllerBase* probe_ = nullptr;
};

TEST_F(QuestionTest, AQuestionOfOneToFiftyCharactersIsSent) {
  QWidget& window = Load(IUIEditQuestionController::xtml, Directory::kTermId);
  window.show();
  auto& box = Child<QPlainTextEdit>(window, "editQuestion");
  auto& count = Child<QLabel>(window, "textCount");
  auto& send = Child<QAbstractButton>(window, "sendQuestion");
  EXPECT_EQ(count.text(), "0/50");
  EXPECT_FALSE(send.isEnabled());
  struct Row {
    QString text;
    const char* count;
    bool sendable;
  };
  // Text over the limit is kept and counted as 51/50, but it cannot be sent. A line break counts
  // as one character, so "a\nb" gives 3.
  for (const Row& row : {Row{QString(50, 'x'), "50/50", true}, Row{QString(51, 'x'), "51/50", false},
                         Row{"a\nb", "3/50", true}, Row{"", "0/50", false}}) {
    box.setPlainText(row.text);
    EXPECT_EQ(count.text(), row.count);
    EXPECT_EQ(send.isEnabled(), row.sendable);
  }
  QString asked;
  probe_->Listen<IUIEditQuestionController::Evt_Question>(
      [&](const IUIEditQuestionController::Evt_Question& event) { asked = event.question; });
  box.setPlainText("为什么 1/3 不能写成有限小数？");
  Screenshot(window, "edit_question");
  const QPointer<QWidget> alive(&window);
  send.click();
  // The event arrives during the click, while the window is destroyed later.
  EXPECT_EQ(asked, "为什么 1/3 不能写成有限小数？");
  EXPECT_TRUE(WaitFor([&] { return !alive; }));
}

}  // namespace
