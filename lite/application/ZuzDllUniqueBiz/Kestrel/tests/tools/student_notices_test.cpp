#include <QCursor>
#include <QLabel>
#include <QSet>
#include <QStackedWidget>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Student/Notices/StudentNoticeDisplayItem/notice_text.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/tools/student_window_fixture.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "tests/service/classroom/introduction.h"
#include "tests/service/requests/classes.h"
#include "tests/service/tools/student_notices.h"

namespace {

using service::Directory;
using service::StudentNotices;
using test_support::WaitFor;

constexpr quint64 kStudent = Directory::kStudents[0];
constexpr char kPlaceholder[] = "暂无公告";

// A student's classroom window, present in the class, whose notices the local service serves and pushes.
class StudentNoticesTest : public StudentWindowTest {
 protected:
  StudentNoticesTest() {
    notices_ = &service_.Use<StudentNotices>();
    service_.Use<service::Classes>().SetPresence(Directory::kTermId, kStudent, true);
  }

  void Open() {
    StudentWindowTest::Open();
    // The banner holds still under the mouse.
    QCursor::setPos(0, 0);
  }
  void SetTeacherText(const std::string& text) {
    auto lock = service_.Lock();
    service_.Use<service::Introduction>().texts[Directory::kTermId] = text;
  }
  void SetWebUrl(const std::string& url) {
    auto lock = service_.Lock();
    notices_->web_urls[Directory::kTermId] = url;
  }
  QWidget& Area() { return Child<QWidget>(*window_, "CT_IUIStudentNoticesController"); }
  QWidget& Banner() { return Child<QWidget>(Area(), "CT_IUIStudentNoticesDisplayController"); }
  QStackedWidget& Pages() {
    return *Banner().findChild<QStackedWidget*>("stackedWidgetStudentNotices", Qt::FindDirectChildrenOnly);
  }
  std::vector<QLabel*> Tabs() {
    std::vector<QLabel*> tabs;
    // A single notice hides its mark, and a removed mark waits for deletion hidden.
    for (QLabel* label : Area().findChildren<QLabel*>()) {
      if (label->objectName().startsWith("labelNoticeTab_") && label->isVisibleTo(window_)) tabs.push_back(label);
    }
    return tabs;
  }
  // What the page in front shows: the text notice's rich text, "web" for a page, or the picture's title.
  QString Shown() {
    QWidget* page = Pages().currentWidget();
    if (!page) return {};
    auto& inner = Child<QStackedWidget>(*page, "stackedWidgetStudentNotices");
    const QString sub = inner.currentWidget() ? inner.currentWidget()->objectName() : QString();
    if (sub == "widgetTextNotice") return Child<QLabel>(*page, "labelTextNoticeContent").text();
    if (sub == "widgetImageNotice") return Child<QLabel>(*page, "labelNoticeTitle").text();
    return page->findChild<CZuzCefWidget*>() ? "web" : QString();
  }
  StudentNotices* notices_ = nullptr;
};

// The course's text and web notice and the service's public notice gather in the open area and take turns; the
// text enters the label escaped.
TEST_F(StudentNoticesTest, TextWebAndPictureNoticesTakeTurnsInTheOpenArea) {
  SetTeacherText("今天<b>不</b>点名，资料在https://docs.example.test/a下载");
  SetWebUrl(Zuz::CourseSiteUrl(StudentNotices::kPagePath).toStdString() + "?kind=course&text=web");
  notices_->SetPublicNotice(Zuz::CourseSiteUrl(StudentNotices::kPicturePath).toStdString(), "期末公开课",
                            "本周六晚八点开讲", "https://example.test/open");
  Open();
  ASSERT_TRUE(WaitFor([&] { return Tabs().size() == 3; }));
  EXPECT_EQ(Area().height(), 125);
  // Each switch comes four seconds after the last; the first shown is the oldest.
  QStringList shown{Shown()};
  for (int turn = 0; turn < 3; ++turn) {
    ASSERT_TRUE(WaitFor([&] { return Shown() != shown.back(); })) << turn;
    shown << Shown();
  }
  SCOPED_TRACE(shown.join(" | ").toStdString());
  EXPECT_EQ(shown[3], shown[0]);
  EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 3);
  const auto text = std::find_if(shown.begin(), shown.end(), [](const QString& s) { return s.contains("直播介绍"); });
  ASSERT_NE(text, shown.end());
  EXPECT_TRUE(text->contains("今天&lt;b&gt;不&lt;/b&gt;点名"));
  EXPECT_TRUE(text->contains("<a href = \"https%3A%2F%2Fdocs.example.test%2Fa\">https://docs.example.test/a</a>"));
  EXPECT_TRUE(shown.contains("期末公开课"));
  EXPECT_TRUE(shown.contains("web"));
  EXPECT_EQ(
      Traced("[web]put_url:" + Zuz::CourseSiteUrl(StudentNotices::kPagePath) + "?kind=course&text=web&skin=win-white"),
      1);

  ASSERT_TRUE(WaitFor([&] { return Shown() == "期末公开课"; }));
  auto& picture = Child<QLabel>(*Pages().currentWidget(), "labelNoticeImage");
  EXPECT_EQ(picture.pixmap(Qt::ReturnByValue).size(), QSize(64, 64));
  Screenshot(*window_, "student_notices_picture");
}

// A timed sub-notice goes when its own time is up, not when an earlier one's is; an outdated or already expired
// push changes nothing; and once the teacher deletes the course notice the placeholder comes back and the area folds.
TEST_F(StudentNoticesTest, ASubNoticeExpiresByItsOwnTimeAndADeletedNoticeGivesThePlaceholderBack) {
  SetTeacherText("第一课：认识分数");
  Open();
  ASSERT_TRUE(WaitFor([&] { return Shown().contains("第一课"); }));
  EXPECT_EQ(Area().height(), 125);
  const std::string page = Zuz::CourseSiteUrl(StudentNotices::kPagePath).toStdString() + "?kind=sub&text=";
  const auto subShown = [&](const char* text) {
    return Traced("[web]put_url:" + QString::fromStdString(page) + text + "&skin=win-white") == 1;
  };

  // The second replaces the first before the first one's time is up, and has none of its own.
  notices_->PushSubNotice(Directory::kTermId, {page + "1", 1});
  notices_->PushSubNotice(Directory::kTermId, {page + "2", 0});
  ASSERT_TRUE(WaitFor([&] { return Traced("到期前已被替换") == 1; }));
  EXPECT_EQ(Tabs().size(), 2u);
  EXPECT_TRUE(subShown("2"));
  ASSERT_TRUE(WaitFor([&] { return Shown() == "web"; }));
  Screenshot(*window_, "student_notices_web");

  notices_->PushSubNotice(Directory::kTermId, {page + "3", -5});
  notices_->PushSubNotice(Directory::kTermId, {page + "4", 1});
  ASSERT_TRUE(WaitFor([&] { return subShown("4"); }));
  EXPECT_FALSE(subShown("3"));
  ASSERT_TRUE(WaitFor([&] { return Tabs().empty() && Shown().contains("第一课"); }));
  EXPECT_EQ(Area().height(), 125);

  SetTeacherText("");
  notices_->SetWebNotice(Directory::kTermId, "");
  ASSERT_TRUE(WaitFor([&] { return Shown().contains(kPlaceholder); }));
  EXPECT_EQ(Area().height(), 16);
  EXPECT_EQ(Child<QWidget>(Area(), "toolbuttonExpendNotices").isVisibleTo(window_), true);
  Screenshot(*window_, "student_notices_placeholder");
}

// Addresses become links to their percent-encoding, the rest is escaped text with its line ends, and a group adds
// its join link; the targets read back as the group or the address.
TEST(StudentNoticeText, AddressesAndTheGroupBecomeLinksAndTheRestStaysText) {
  using Zuz::StudentNotices::RichTextOf;
  const QString heading = "<span style=\" font-weight:600;\">【直播介绍】</span>";
  const struct {
    QString text;
    quint32 group;
    QString rich;
  } cases[] = {
      {"请看http://a.test/x?y=1中文", 0,
       heading + "请看 <a href = \"http%3A%2F%2Fa.test%2Fx%3Fy%3D1\">http://a.test/x?y=1</a>中文"},
      {"一\r二\n<三>", 0, heading + "一<br>二<br>&lt;三&gt;"},
      {"加群", 123456, heading + "加群 <a href = \"123456\">加入该群</a>"},
      {"", 0, heading},
  };
  for (const auto& c : cases) EXPECT_EQ(RichTextOf(c.text, c.group), c.rich) << c.text.toStdString();

  EXPECT_EQ(Zuz::StudentNotices::GroupOfLink("123456"), 123456u);
  EXPECT_EQ(Zuz::StudentNotices::GroupOfLink("http%3A%2F%2Fa.test"), 0u);
  EXPECT_EQ(Zuz::StudentNotices::AddressOfLink("http%3A%2F%2Fa.test%2F%E4%B8%AD"), "http://a.test/中");
}

}  // namespace
