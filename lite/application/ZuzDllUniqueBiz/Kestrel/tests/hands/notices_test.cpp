/*
 * Drives the teacher's notice panel, the text renderer behind it and the class-end button against
 * an in-process service. A notice travels from the editor to the service's store and back into the
 * panel, first as a folded summary and then as the full text, so the tests compare what was typed,
 * what was stored and what the labels hold. The renderer is also called directly, without a
 * classroom. For ending a class, the tests begin one through the teacher's button, let a listener
 * object, and then read the commands and requests that reached the service.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/Notices/live_introduction.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/notices.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/application/eduproto/proto/Cmd0x3ab.pb.h"
#include "tests/service/classroom/introduction.h"
#include "tests/service/requests/classes.h"

namespace {

using service::Directory;
using test_support::WaitFor;

class NoticesTest : public HandsTest {
 protected:
  NoticesTest() { service_.Use<service::Introduction>(); }

  // Returns a copy, so the lock lasts only as long as the call and can be taken again on the next
  // poll. An empty result means either that the term has no entry or that its entry is empty.
  std::string Stored() {
    auto lock = service_.Lock();
    auto& texts = service_.Use<service::Introduction>().texts;
    const auto text = texts.find(Directory::kTermId);
    return text == texts.end() ? std::string() : text->second;
  }
  QWidget& Page() { return *Find<QStackedWidget>("pan_notices").currentWidget(); }
};

// Chinese, an ampersand and a tag go to the server as typed and come back as text.
TEST_F(NoticesTest, TheTeacherWritesTheIntroductionAndItComesBackLiterally) {
  ASSERT_TRUE(WaitFor([&] { return Page().objectName() == "frmAddNoticeBtnContainer"; }));
  Screenshot(*window, "teacher_classroom");
  Find("btn_addNotice").click();
  auto& box = Find<QPlainTextEdit>("edit_notice");
  ASSERT_TRUE(WaitFor([&] { return box.isVisible(); }));
  // The ampersand and the tag would change if some step on the way read the text as HTML or
  // escaped it twice.
  const QString typed = "今天讲分数 & <b>加法</b> #1=2";
  box.setPlainText(typed);
  Screenshot(*box.window(), "edit_notice");
  Find("btn_sendNotice").click();
  // The editor closes within the click, while the text reaches the store later and has to be
  // waited for.
  EXPECT_FALSE(box.window()->isVisible());
  ASSERT_TRUE(WaitFor([&] { return Stored() == typed.toStdString(); }));

  // The panel fetches it again and shows it folded, then unfolded.
  auto& brief = Find<QLabel>("staticNoticeBrief");
  ASSERT_TRUE(WaitFor([&] { return Page().objectName() == "frmNoticeBriefStaticContainer"; }));
  EXPECT_TRUE(brief.text().startsWith("【直播介绍】今天讲分数 & <b>"));
  Find("NoticesBtn_closeNotices").click();
  // Unfolding only switches the page of the stacked widget, so no wait is needed here, unlike
  // after sending.
  ASSERT_EQ(Page().objectName(), "frmDisplayNotices");
  auto& full = Find<QLabel>("richEdit_notice");
  // The full label holds markup, so the typed & must stand there as &amp; and the tag as
  // &lt;b&gt;, whereas the folded label above holds the plain characters.
  EXPECT_TRUE(full.text().contains("今天讲分数 &amp; &lt;b&gt;加法&lt;/b&gt; #1=2"));
  EXPECT_FALSE(full.text().contains("<b>加法"));
  Screenshot(*window, "teacher_notice_open");
}

TEST_F(NoticesTest, TheEditorCountsWordsAndRefusesOnlySpaces) {
  auto* panel = classroom->FindController<IUINoticesController>();
  ASSERT_TRUE(panel);
  Find("btn_addNotice").click();
  auto& box = Find<QPlainTextEdit>("edit_notice");
  auto& save = Find("btn_sendNotice");
  auto& counter = Find<QLabel>("sta_remainWordCount");
  struct Row {
    QString typed;
    QString kept;
    const char* left;
  };
  const QString fifty(50, QChar(0x4E2D));
  // The limit is 50 words, where a Chinese character counts as one and an ASCII character as half,
  // rounded up for display. So "a" leaves 49, "abc" uses two and leaves 48, and 100 letters leave
  // 0. Text beyond the limit is cut from the end: the "x" after fifty Chinese characters goes, and
  // so does the 101st letter.
  for (const Row& row : {
           Row{"", "", ">50 "},
           Row{"a", "a", ">49 "},
           Row{"abc", "abc", ">48 "},
           Row{fifty, fifty, ">0 "},
           Row{fifty + "x", fifty, ">0 "},
           Row{QString(100, 'a'), QString(100, 'a'), ">0 "},
           Row{QString(101, 'a'), QString(100, 'a'), ">0 "},
           Row{QString(5000, QChar(0x6587)), QString(50, QChar(0x6587)), ">0 "},
       }) {
    box.setPlainText(row.typed);
    EXPECT_EQ(box.toPlainText(), row.kept) << row.typed.size();
    // The counter's text is markup. The leading ">" ties the number to the end of a tag, so that
    // ">0 " cannot match inside "50 ".
    EXPECT_TRUE(counter.text().contains(row.left)) << counter.text().toStdString();
    EXPECT_EQ(save.isEnabled(), !row.kept.isEmpty());
  }
  // Spaces alone must neither close the editor nor reach the store.
  box.setPlainText("   ");
  save.click();
  EXPECT_TRUE(box.window()->isVisible());
  EXPECT_EQ(Stored(), "");
}

TEST(LiveIntroductionText, LinksGreyTextAndTheGroupAreRenderedAndEscaped) {
  using Zuz::LiveIntroduction::RichTextOf;
  // The title and the link style come first in each result, so the rows spell out only what
  // follows them.
  const QString head =
      "<font style='font-weight:bold; color:#000000;'> 【直播介绍】</font><style> a:link {color:#2ACDFD} </style>";
  struct Row {
    QString notice;
    bool joinGroup;
    QString group;
    QString body;
  };
  // Plain text becomes grey runs, and a link stands between them with & and quotes escaped in both
  // its address and its caption. A carriage return turns into <br>. The group link appears for
  // "12345" but not for "0" or "abc", although joining is switched on in those rows too.
  for (const Row& row : {
           // A link runs up to the first character outside ASCII.
           Row{"看 http://a.test/x?y=1&z=\"2\"吧", false, "",
               "<font style='color:#808080;'>看 </font><a href = \"http://a.test/x?y=1&amp;z=&quot;2&quot;\">"
               "http://a.test/x?y=1&amp;z=&quot;2&quot;</a><font style='color:#808080;'>吧</font>"},
           Row{"第一行\r第二行", false, "", "<font style='color:#808080;'>第一行<br>第二行</font>"},
           Row{"<b>粗</b>", true, "12345",
               "<font style='color:#808080;'>&lt;b&gt;粗&lt;/b&gt;</font><a href = "
               "\"JoinGroupLink_12345\">加入该群</a>"},
           Row{"群", true, "0", "<font style='color:#808080;'>群</font>"},
           Row{"群", true, "abc", "<font style='color:#808080;'>群</font>"},
       }) {
    EXPECT_EQ(RichTextOf("【直播介绍】", row.notice, row.joinGroup, row.group, "加入该群").toStdString(),
              (head + row.body).toStdString());
  }
}

class ClassEndTest : public HandsTest {
 protected:
  ClassEndTest() { service_.Use<service::Introduction>(); }

  // Decodes the recorded 0x3ab calls into their sub-commands, in the order recorded. A body that
  // does not parse is left out.
  std::vector<unsigned> ClassCommands() {
    std::vector<unsigned> subCommands;
    for (const service::Call& call : commands_.Calls("0x3ab")) {
      quillon::im::cs::cmd0x3ab::ReqBody request;
      if (request.ParseFromString(call.body)) subCommands.push_back(request.uint32_sub_cmd());
    }
    return subCommands;
  }
  // Through the teacher's "上课", once the service has confirmed the right to begin.
  void BeginClass() {
    // A failed ASSERT here only returns from this helper, so the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The end button becoming enabled is the sign that
    // the class is running.
    auto& begin = Find<QPushButton>("ClassBeginButton ZuzStdBtn");
    ASSERT_TRUE(WaitFor([&] { return begin.isEnabled(); }));
    begin.click();
    ASSERT_TRUE(WaitFor([&] { return Find("CT_IUIClassEndControllerForTeacher").isEnabled(); }));
  }
};

TEST_F(ClassEndTest, TheButtonEndsTheRunningClassUnlessAToolObjects) {
  auto& button = Find("CT_IUIClassEndControllerForTeacher");
  EXPECT_FALSE(button.isEnabled());
  ASSERT_NO_FATAL_FAILURE(BeginClass());
  // Beginning the class sent commands of its own. Dropping them lets the later checks see only
  // what the end button causes.
  commands_.ForgetCalls();

  // The listener reads this variable by reference, so the same listener objects to the first click
  // and lets the second one pass.
  bool cancel = true;
  classroom->Listen<IUIClassEndControllerForTeacher::Evt_PreClassEnd>(
      [&](IUIClassEndControllerForTeacher::Evt_PreClassEnd& event) { event.bCancel = cancel; });
  // The toolbar asks for the institution too, as it prepares its tools.
  Settle();
  // Counted before the click, so that an objected end can be shown to add no request.
  const size_t asked = service_.http().Requests("*", "/cgi-bin/identity/info").size();
  button.click();
  Settle();
  EXPECT_TRUE(ClassCommands().empty());
  EXPECT_EQ(service_.http().Requests("*", "/cgi-bin/identity/info").size(), asked);

  cancel = false;
  button.setAttribute(Qt::WA_TransparentForMouseEvents, false);
  button.click();
  ASSERT_TRUE(WaitFor([&] { return !button.isEnabled(); }));
  EXPECT_FALSE(ClassCommands().empty());
  ASSERT_TRUE(WaitFor([&] { return !service_.http().Requests("*", "/cgi-bin/tarn_client_liveAnalysis").empty(); }));
  // Taken after the last wait because it is held until the test ends, and the waits above need the
  // service to go on answering.
  auto lock = service_.Lock();
  EXPECT_FALSE(service_.Use<service::Classes>().states[Directory::kTermId].begun);
}

}  // namespace
