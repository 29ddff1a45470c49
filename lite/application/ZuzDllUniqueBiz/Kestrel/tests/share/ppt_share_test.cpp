#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/PPTShare/OpenMyZoqDocToSelectFile/doc_site.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/courseware_tab.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/recent_open_files.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/share_fixture.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/courseware/online_slides.h"
#include "tests/service/courseware/pdf_viewer_plugin.h"

namespace {

namespace fs = std::filesystem;
using test_support::WaitFor;
using Records = IUIRecentOpenFileRecordController;

constexpr auto kPPTTab = IUIClassRoomTabControllerForTeacher::TabPPTShare;
constexpr auto kScreenTab = IUIClassRoomTabControllerForTeacher::TabScreenShare;
constexpr char kHost[] = "docs.quillon.test";

TEST(DocSiteTest, RecognisesDocumentsOnlyOnTheSitesOwnHost) {
  const struct {
    const char* url;
    bool onSite;
    const char* id;
  } cases[] = {
      {"https://docs.quillon.test/desktop/", true, ""},
      {"https://docs.quillon.test/slide/abcdef123456", true, "abcdef123456"},
      {"https://docs.quillon.test/slide/abcdef12345", true, ""},  // eleven characters name no document
      {"https://DOCS.quillon.test/sheet/abcdef123456?tab=1#cell", true, "abcdef123456"},
      {"https://docs.quillon.test/doc/abcdef123456/edit", true, "abcdef123456"},
      {"https://evil.test/docs.quillon.test/slide/abcdef123456", false, ""},
      {"https://docs.quillon.test.evil.test/slide/abcdef123456", false, ""},
      {"https://evil.test/?next=https://docs.quillon.test/slide/abcdef123456", false, ""},
      {"not an address", false, ""},
  };
  for (const auto& c : cases) {
    const ZoqDocSite::Recognised page = ZoqDocSite::RecogniseDocument(c.url, kHost);
    EXPECT_EQ(page.onSite, c.onSite) << c.url;
    EXPECT_EQ(page.docId, c.id) << c.url;
  }
}

TEST(DocSiteTest, SavedCookiesKeepValuesWithEqualsAndDropOnlyDamagedParts) {
  int dropped = -1;
  auto cookies = ZoqDocSite::ParseSavedCookies("a=1;b=2;", &dropped);
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[1].name, "b");
  EXPECT_EQ(dropped, 0) << "the empty tail is no damage";
  cookies = ZoqDocSite::ParseSavedCookies("x=1;yy;token=ab==;y", &dropped);
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[1].value, "ab==");
  EXPECT_EQ(dropped, 1) << "yy is damaged, a lone y is not counted";
  EXPECT_EQ(ZoqDocSite::FormatCookies(cookies), "x=1;token=ab==;");
}

void WritePdf(const fs::path& file, int pages) {
  QPdfWriter writer(QString::fromStdString(file.string()));
  writer.setPageSize(QPageSize(QSizeF(160, 90), QPageSize::Millimeter));
  writer.setPageMargins({});
  writer.setResolution(72);
  QPainter painter(&writer);
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    painter.fillRect(painter.viewport(), QColor::fromHsv(page * 100, 200, 220));
  }
}

// The courseware page of a teacher's classroom in a class that has begun, without the browser engine.
class PPTShareTest : public ShareTest {
 protected:
  PPTShareTest() : ShareTest(":/ForZuz/LiveClassRoom/Teacher/ClassRoomTeacherTabsForPPT.ui") {
    service_.Use<service::PdfViewerPlugin>();
    slides_ = &service_.Use<service::OnlineSlides>();
    tabs->Switch(kPPTTab);
    BeginClass();
    // The page is built a moment after it first shows; on this platform it then hides the office card.
    EXPECT_TRUE(WaitFor([&] { return !Card("AddPPTFileBtn").isVisibleTo(page); }));
  }

  QStackedWidget& Stack() { return Child<QStackedWidget>(*page, "CT_IUIClassRoomPPTShareTabPageControllerForZuz"); }
  QToolButton& Card(const char* name) {
    return Child<QToolButton>(*page, QString("CT_IUIClassShareBigBtnControllerForTeacher_") + name);
  }
  bool Playing() {
    return WaitFor([&] { return Stack().currentWidget() == &Child<QWidget>(*page, "pagePPTTransparentPlay"); });
  }
  bool AtStart() {
    return WaitFor([&] { return Stack().currentWidget() == &Child<QWidget>(*page, "pageStartShare"); });
  }

  // Answers the next file dialog with the file, or cancels it when the file is empty, and keeps its caption.
  void AnswerFileDialog(const QString& file) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [this, poll, file] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      poll->deleteLater();
      poll->stop();
      dialogCaption = dialog->windowTitle();
      if (file.isEmpty()) return dialog->reject();
      dialog->selectFile(file);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    poll->start(50);
  }
  QString Pdf(const char* name) {
    const fs::path file = test_support::Home() / name;
    WritePdf(file, 3);
    return QString::fromStdString(file.string());
  }
  void Drop(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QWidget& start = Child<QWidget>(*page, "pageStartShare");
    // As a drag from a file manager arrives: its entry, then the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&start, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&start, &drop);
  }
  void FireRecord(const QString& path, const QString& way, const QString& tag = "PPTFileRecord") {
    Records::Evt_RequestOpenFile event;
    event.strFilePath = path;
    event.strExtInfo = way;
    event.strSenderName = tag;
    classroom->FireEvent(event);
  }
  QString Setting(const char* key) {
    QString value;
    BaseLib::Base::GetStringConfig(key, value, true);
    return value;
  }

  service::OnlineSlides* slides_ = nullptr;
  QString dialogCaption;
};

TEST_F(PPTShareTest, UnsupportedDropsAreRefusedAndRecordsOfOtherPanelsAreIgnored) {
  Drop(QString::fromStdString((test_support::Home() / "lecture.pptx").string()));
  EXPECT_TRUE(AwaitTrace("[Toast]不支持的文件类型, 请拖入PPT文件(*.key)或PDF文件(*.pdf)"))
      << Traced("[Toast]") << " toasts, " << Zuz::UIUtil::GetToastQueCount() << " waiting";
  FireRecord(Pdf("media.pdf"), "", "MediaFileRecord");
  test_support::ProcessEvents();
  EXPECT_TRUE(AtStart());
  EXPECT_EQ(Traced("请先关闭已经打开的PPT"), 0);
}

TEST_F(PPTShareTest, TheFirstKeynoteClickWelcomesAndTheDialogFollowsTheBox) {
  Card("AddPPTViewerBtn").click();
  CZuzMsgBoxWidget* box = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    box = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<CZuzMsgBoxWidget*>(top); found && found->isVisible()) box = found;
    return box;
  }));
  EXPECT_EQ(BaseLib::Base::IntConfigOr("PPTWelcomeTips", 0, true), 1) << "counted while the box is open";
  Screenshot(*box, "courseware_welcome");
  AnswerFileDialog({});
  QAbstractButton* ok = nullptr;
  for (auto* button : box->findChildren<QAbstractButton*>())
    if (button->text() == "确定") ok = button;
  ASSERT_TRUE(ok);
  ok->click();
  EXPECT_TRUE(WaitFor([&] { return dialogCaption == "选择文件"; })) << "the dialog opens after the box";
  EXPECT_TRUE(Setting("PPTSavePath").isEmpty()) << "a cancelled dialog changes nothing";
  EXPECT_TRUE(AtStart());
}

}  // namespace
