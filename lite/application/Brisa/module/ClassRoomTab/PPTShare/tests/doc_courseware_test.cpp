/*
 * Tests the courseware operator with a real browser engine on a test display, for online slide
 * documents, PDFs in the viewer plug-in and converted web packages. The fixture takes the shared
 * engine and service, then gives the operator a Tab that records its notices. A test prepares a
 * courseware, opens it, turns pages by key, click, menu or call, and waits for the matching record
 * before it looks at the screen. Online documents need the browser signed in first, and PDFs need
 * the plug-in installed. The address rules are tested alone, without the engine.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QUrl>
#include <optional>

#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/interfaces/plugin_manage.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ZoqDocPPT/zoq_doc_page_logic.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ZoqDocPPT/zoq_doc_urls.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_root_operator.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/tests/courseware_engine.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/tests/h5_tab.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/tests/test_host.h"
#include "tests/service/courseware/h5_package.h"
#include "tests/service/courseware/online_slides.h"
#include "tests/service/courseware/pdf_viewer_plugin.h"
#include "tests/service/local_service.h"
#include "tests/support/display.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

namespace {

namespace fs = std::filesystem;
using test_support::WaitFor;

// The table fixes the rules for an address. The scheme must be there, the host must match as a
// whole, in either letter case, and the path must begin with slide. An id of six characters
// passes, Chinese ones too, while the five of abc12 and the hyphen in abc-def give no id. The
// document host gives nothing when it stands in another address's query or is only the front of a
// longer host name.
TEST(ZoqDocUrlsTest, FindsTheDocumentOnlyOnTheDocumentHost) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://docs.quillon.test/slide/abcdef?x=1", "abcdef"},
      {"https://DOCS.quillon.test/SLIDE/Ab12Cd34", "Ab12Cd34"},
      {"https://docs.quillon.test/slide/文档编号六个", "文档编号六个"},
      {"https://docs.quillon.test/slide/abc12", ""},
      {"https://docs.quillon.test/slide/abc-def", ""},
      {"https://docs.quillon.test/other/slide/abcdef", ""},
      {"https://evil.test/?u=docs.quillon.test/slide/abcdef", ""},
      {"https://docs.quillon.test.evil.test/slide/abcdef", ""},
      {"docs.quillon.test/slide/abcdef", ""},
      {"", ""},
  };
  for (const auto& [url, id] : cases) EXPECT_EQ(ZoqDocUrls::DocIdOf(url), id) << url;

  EXPECT_EQ(
      ZoqDocUrls::PlayerUrl("abcdef", 3),
      "https://docs.quillon.test/meetingroom/slide/player?sceneSource=tobplayer&hideToolbar=1&docId=abcdef&seq=3");
  EXPECT_TRUE(ZoqDocUrls::IsPlayerUrl(ZoqDocUrls::PlayerUrl("abcdef", 0)));
  // The player's address stands only in the query of another host here, so a plain search for the
  // text would wrongly accept it.
  EXPECT_FALSE(ZoqDocUrls::IsPlayerUrl("https://evil.test/x?docs.quillon.test/meetingroom/slide/player?docId=a"));
  EXPECT_TRUE(ZoqDocUrls::IsBlankPage("https://docs.quillon.test/blankpage?from=x"));
  EXPECT_FALSE(ZoqDocUrls::IsBlankPage("https://evil.test/docs.quillon.test/blankpage"));
  EXPECT_TRUE(ZoqDocUrls::IsPdfViewerUrl("file://localhost/p/ZuzPdfViewer/viewer.html?file=a.pdf"));
}

// The courseware tab as the operator sees it.
struct Tab : IPPTRootOperatorCallBack {
  // Pairs of current page and total, in the order they were reported.
  std::vector<std::pair<int, int>> pages;
  std::vector<QString> titles;
  std::vector<QMargins> margins;
  int states = 0;
  int closed = 0;

  void OnOpenStateChange(ZuzPPT::State, QString, int32_t) override { ++states; }
  void OnPPTWndClosed() override { ++closed; }
  void OnPPTWndActivited() override {}
  void OnGetPPTCurrentPage(int32_t current, int32_t total) override {
    pages.emplace_back(current, total);
    // The hook is optional, and the page is already recorded when it runs.
    if (onPage) onPage(current);
  }
  void OnH5PPTGetTitle(const QString& title) override { titles.push_back(title); }
  void OnRequestSetWBoardMargin(QMargins margin) override { margins.push_back(margin); }
  std::function<void(int)> onPage;
};

// The engine starts once, so all tests share it and one local service.
class DocCoursewareTest : public testing::Test {
 protected:
  DocCoursewareTest() {
    const CoursewareEngine engine = StartCoursewareEngine();
    display_ = engine.display;
    service_ = engine.service;
    slides_ = &service_->Use<service::OnlineSlides>();
    operator_.Init(&tab_);
  }

  ~DocCoursewareTest() override {
    operator_.UnInit();
    // Handles events once more after UnInit, so that work queued by the shutdown can run while the
    // operator and the tab still exist.
    test_support::ProcessEvents();
  }

  // The browser's answers to cookie reads. It outlives every read that it was handed.
  struct CookieReader final : IZuzWebApp::IZuzCefWebAppGetCookieCallback {
    void OnGetCookieCompliete(const IZuzWebApp::ZuzCefCookieItem* items, int count) override {
      // Compares the value alone, and a match once found stays found. An answer without cookies
      // leaves `found` as it was but still counts as an answer, so the waiting loop can ask again.
      for (int i = 0; i < count; ++i) found |= items[i].value == expected;
      answered = true;
    }
    std::string expected;
    bool found = false;
    // Starts true so that the first pass of the waiting loop sends a read.
    bool answered = true;
  };

  // Signs the browser in at the document service and waits until the cookie is stored.
  static void SignIn() {
    static CookieReader reader;
    reader.expected = slides_->SignIn();
    reader.found = false;
    const QString site = QString("https://%1/").arg(service::OnlineSlides::kHost);
    const std::vector<IZuzWebApp::ZuzCefCookieItem> cookies{
        {service::OnlineSlides::kSessionCookie, reader.expected, service::OnlineSlides::kHost, "/"}};
    // The ready check stands first because s_pCefWebApp is used only once the web app is ready.
    // Both steps are tried again until the cookies are accepted.
    ASSERT_TRUE(WaitFor([&] {
      return CZuzCefWidgetApp::IsWebAppReady() && CZuzCefWidgetApp::s_pCefWebApp->SetCookies(site, cookies);
    }));
    ASSERT_TRUE(WaitFor([&] {
      // Keeps one read in flight at a time: the exchange lowers `answered` as a read goes out, and
      // the next read goes out only after the callback has raised it. A read that comes too early
      // finds nothing and is simply followed by another.
      if (!reader.found && std::exchange(reader.answered, false))
        CZuzCefWidgetApp::s_pCefWebApp->GetCookiesAsync(site, &reader);
      return reader.found;
    }));
  }

  // Installs the PDF viewer as the courseware tab does, once for the program: after the login the plug-in manager
  // fetches the service's list, and on request downloads, checks and unpacks the listed package. Ends in "/".
  static QString DownloadPdfViewer() {
    // Empty means not installed yet. The early return below leaves it empty, so a later call tries
    // again, while a call after a success returns the folder at once.
    static QString folder;
    if (!folder.isEmpty()) return folder;
    service_->Use<service::PdfViewerPlugin>();
    BaseLib::Base::SetShareAppDataDir(QString::fromStdString(test_support::ProgramHome().string()) + "/shared/");
    EXPECT_TRUE(Zuz::Core::GetGolobalContext());
    auto* plugins = Zuz::Core::FindGlobalController<IPluginManageCoreController>();
    EXPECT_TRUE(plugins);
    if (!plugins) return {};
    Zuz::Core::GetGoloableController()->FireEvent(IJorumCoreController::Evt_LogIn());
    static QObject owner;
    std::vector<ZuzPluginState> states;
    EXPECT_TRUE(plugins->CheckAndDownloadPluginIfNeed(
        {&owner, [&](ZuzPluginState state, QString, int, QString) { return states.push_back(state), true; }},
        service::PdfViewerPlugin::kName, false, nullptr));
    // Waits for a failed end as well as for a ready one, so that a failed install shows in the
    // check below straight away and not as a time-out.
    EXPECT_TRUE(WaitFor([&] {
      return !states.empty() &&
             (plugins->IsPluginReady(states.back()) || states.back() == PluginState_DownloadFailed ||
              states.back() == PluginState_VerifyFailed || states.back() == PluginState_UnpackFailed);
    }));
    EXPECT_EQ(states.back(), PluginState_Installed);
    EXPECT_NE(std::ranges::find(states, PluginState_Downloaded), states.end()) << "the package came from the service";
    folder = plugins->GetPluginDir(service::PdfViewerPlugin::kName, true);
    EXPECT_EQ(folder.toStdString(), (test_support::ProgramHome() / "shared" / "ZuzPdfViewer" / "1").string() + "/");
    return folder;
  }

  // The viewer's address for a PDF, made as the courseware tab makes it.
  static QString PdfViewerUrl(const fs::path& pdf) {
    // The path is percent-encoded from its UTF-8 bytes, so that a Chinese name or a space stays
    // inside one query value: a space becomes %20 and a slash %2F.
    return BaseLib::PlatformUtil::URLLocalResPreSuffix() + DownloadPdfViewer() +
           "viewer.html?file=" + QString::fromLatin1(QString::fromStdString(pdf.string()).toUtf8().toPercentEncoding());
  }

  // Shows the host at a fixed 800 by 500, on which the tests' screen points rest, such as (400,
  // 250) for the middle. Gives null when the operator hands back no host, so callers check the
  // result before they use it.
  QWidget* Open(const QString& url) {
    QPointer<QWidget> host;
    EXPECT_TRUE(operator_.OpenPPTByWebDoc(url, host));
    EXPECT_TRUE(operator_.IsPPTZoqDocMode());
    if (!host) return nullptr;
    host->setGeometry(100, 100, 800, 500);
    host->show();
    return host;
  }

  // Looks only at the last notice, so repeated or earlier ones do no harm. The list is tested for
  // being empty first, because back() needs an element.
  bool ShowsPage(int page, int total) {
    return WaitFor([&] { return !tab_.pages.empty() && tab_.pages.back() == std::pair(page, total); });
  }

  // The screenshot covers the whole display, so the widget's point is first turned into a screen
  // point. Another window on top of the widget would be read in its place.
  static uint32_t ScreenAt(const QWidget& widget, QPoint point) {
    const QPoint global = widget.mapToGlobal(point);
    return display_->Screenshot().At(global.x(), global.y());
  }

  // Polls because the page notice can come before the new page is painted. A distance below 8 lets
  // slight colour differences through.
  static bool Shows(const QWidget& widget, QPoint point, uint32_t colour) {
    return WaitFor([&] { return test_support::ColourDistance(ScreenAt(widget, point), colour) < 8; });
  }

  static inline test_support::Display* display_ = nullptr;
  static inline service::LocalService* service_ = nullptr;
  static inline service::OnlineSlides* slides_ = nullptr;
  Tab tab_;
  CPPTRootOperator operator_{nullptr, 7};
};

TEST_F(DocCoursewareTest, AnOnlineSlideDocumentTurnsByKeyClickMenuAndTab) {
  SignIn();
  const std::string id = slides_->Publish("三页幻灯片", {"#c03020", "#20a040", "#2040c0"}, 1440);
  QWidget* host = Open(QString::fromStdString("https://docs.quillon.test/slide/" + id));
  ASSERT_TRUE(host);
  ASSERT_TRUE(ShowsPage(1, 3));
  EXPECT_EQ(tab_.titles.back(), "三页幻灯片");
  EXPECT_EQ(operator_.GetPPTScale(), 4.0 / 3.0);
  const QPoint middle(400, 250);
  EXPECT_TRUE(Shows(*host, middle, 0xC03020));
  // The page's own headers are folded away, and only its toolbar's 50 pixels stay above the slide.
  EXPECT_TRUE(Shows(*host, {400, 25}, 0x555555));
  EXPECT_TRUE(Shows(*host, {400, 55}, 0x000000));
  display_->Screenshot().SavePng(test_support::Home() / "online-slide.png");

  host->activateWindow();
  host->setFocus();
  // Keys go to the window that has the focus, so a key sent before this wait ends could be lost.
  ASSERT_TRUE(WaitFor([&] { return host->hasFocus(); }));
  display_->PressKey("Right");
  ASSERT_TRUE(ShowsPage(2, 3));
  EXPECT_TRUE(Shows(*host, middle, 0x20A040));

  // The same point serves for the left click, which turns page 2 to page 3, and later for the
  // right click that opens the menu.
  const QPoint global = host->mapToGlobal(middle);
  display_->Click(global.x(), global.y());
  ASSERT_TRUE(ShowsPage(3, 3));
  display_->PressKey("Up");
  ASSERT_TRUE(ShowsPage(2, 3));

  display_->Click(global.x(), global.y(), test_support::Display::Button::kRight);
  QMenu* menu = nullptr;
  // The menu opens some time after the click, so the lookup is repeated. The cast gives null while
  // no popup is open or when the popup is not a menu.
  ASSERT_TRUE(WaitFor([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible();
  }));
  QAction* previous = menu->findChild<QAction*>("PrePage");
  ASSERT_TRUE(previous);
  // An action has no window of its own, so the click goes to the centre of its rectangle inside
  // the menu, turned into a screen point.
  const QRect item = menu->actionGeometry(previous);
  const QPoint itemPoint = menu->mapToGlobal(item.center());
  display_->Click(itemPoint.x(), itemPoint.y());
  ASSERT_TRUE(ShowsPage(1, 3));
  EXPECT_TRUE(Shows(*host, middle, 0xC03020));

  // The tab turns pages on the main thread through the operator.
  operator_.NextPage();
  ASSERT_TRUE(ShowsPage(2, 3));
  // The returned value is not used. The test waits until the main-thread page number and the page
  // id have both reached 2.
  operator_.GetCurrentPage();
  ASSERT_TRUE(WaitFor([&] { return operator_.GetCurrentPageInMain() == 2 && operator_.GetH5PPTCurPageId() == 2; }));
}

TEST_F(DocCoursewareTest, WithoutTheDocumentLoginTheWindowClosesAndTheLoginTipShows) {
  // The tests share one browser, so a session cookie left by an earlier sign-in has to go before
  // this test can see the case without a login.
  CZuzCefWidgetApp::s_pCefWebApp->DelCoolies(service::OnlineSlides::kSessionCookie);
  const std::string id = slides_->Publish("需要登录", {"#808080"});
  // Opening still succeeds without the login; the lack of it is reported afterwards, by the close
  // notice.
  ASSERT_TRUE(Open(QString::fromStdString("https://docs.quillon.test/slide/" + id)));
  ASSERT_TRUE(WaitFor([&] { return tab_.closed == 1; }));
  QPointer<QWidget> tip;
  EXPECT_TRUE(WaitFor([&] {
    // The tip is a top-level window, so it is looked for among all of them, and its label's text
    // tells it from other message boxes that may be open.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!qobject_cast<CZuzMsgBoxWidget*>(window) || !window->isVisible()) continue;
      for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text().contains("需要登录Zoq文档")) tip = window;
    }
    return tip;
  }));
  // The closed document must not have reported a page at any time before the tip came.
  EXPECT_TRUE(tab_.pages.empty());
  // Closes the tip so that it does not cover the windows of the tests that follow.
  if (tip) tip->close();
}

// Three pages of one colour each, with a black square that moves from page to page.
void WritePdf(const fs::path& file) {
  QPdfWriter writer(QString::fromStdString(file.string()));
  // A page of 160 by 90 mm has the ratio 16:9 and is about 453 by 255 pixels at 72 dpi. Without
  // margins the colour reaches the edges, so the whole page can be compared.
  writer.setPageSize(QPageSize(QSizeF(160, 90), QPageSize::Millimeter));
  writer.setPageMargins({});
  writer.setResolution(72);
  QPainter painter(&writer);
  const QColor colours[] = {QColor(0xE0, 0x60, 0x20), QColor(0x30, 0xB0, 0x60), QColor(0x40, 0x60, 0xD0)};
  for (int page = 0; page < 3; ++page) {
    // The writer begins with its first page open, so a new one is asked for only before the second
    // and the third.
    if (page > 0) writer.newPage();
    const QRect area = painter.viewport();
    painter.fillRect(area, colours[page]);
    // The black area starts at 1/8, 3/8 and 5/8 of the width on the three pages and is 1/5 wide.
    // On the last page it ends at 0.825 of the width, so it stays on the page each time.
    painter.fillRect(QRect(area.width() * (1 + 2 * page) / 8, area.height() / 4, area.width() / 5, area.height() / 2),
                     Qt::black);
  }
}

// The share of points in the page's clip rectangle whose colour on screen is that of pdftoppm's picture of the page.
double MatchesPdftoppm(const QWidget& host, const QRectF& clip, const fs::path& pdf, int page,
                       const test_support::Image& screen) {
  const fs::path prefix = test_support::Home() / ("page" + std::to_string(page));
  test_support::RunCommand({"pdftoppm", "-png", "-singlefile", "-r", "50", "-f", std::to_string(page), "-l",
                            std::to_string(page), pdf.string(), prefix.string()});
  const QImage reference(QString::fromStdString(prefix.string() + ".png"));
  // With no picture to compare, the share is 0, which fails the caller's check.
  if (reference.isNull()) return 0;
  // The clip rectangle counts in ten-thousandths of the host's size: on a host 800 wide, an x of
  // 2500 is pixel 200.
  const QRectF rect(clip.x() * host.width() / 10000, clip.y() * host.height() / 10000,
                    clip.width() * host.width() / 10000, clip.height() * host.height() / 10000);
  constexpr int kGrid = 24;
  int matched = 0;
  for (int row = 1; row < kGrid; ++row) {
    for (int column = 1; column < kGrid; ++column) {
      const double u = double(column) / kGrid, v = double(row) / kGrid;
      const QPoint global =
          host.mapToGlobal(QPoint(int(rect.x() + u * rect.width()), int(rect.y() + v * rect.height())));
      // pixel() carries the alpha in its top byte, and the mask leaves only red, green and blue
      // for the comparison.
      const uint32_t expected = reference.pixel(int(u * reference.width()), int(v * reference.height())) & 0xFFFFFF;
      // The limit is wider than the 8 used for flat slides, because two different renderers draw
      // the page here.
      if (test_support::ColourDistance(screen.At(global.x(), global.y()), expected) < 24) ++matched;
    }
  }
  return double(matched) / ((kGrid - 1) * (kGrid - 1));
}

TEST_F(DocCoursewareTest, APdfWithAChineseNameShowsEachPageAsPdftoppmDrawsIt) {
  const fs::path pdf = test_support::Home() / "讲义 第一章.pdf";
  WritePdf(pdf);
  const QString url = PdfViewerUrl(pdf);
  ASSERT_TRUE(fs::exists(DownloadPdfViewer().toStdString() + "viewer.html"));
  QWidget* host = Open(url);
  ASSERT_TRUE(host);
  ASSERT_TRUE(ShowsPage(1, 3));
  // For a PDF the operator answers -1 and not a ratio such as the 4:3 of the online document.
  EXPECT_EQ(operator_.GetPPTScale(), -1.0);

  // Reads the window's property anew on each call, since it can change as the viewer lays out a
  // page. A property that is not set becomes an empty rectangle, which the loop below takes as not
  // ready.
  const auto clipRect = [&] {
    return Zuz::Misc::GetWindowQVariant(CZuzHwnd{static_cast<uintptr_t>(operator_.GetPPTPlayWnd())}, "capClipRect")
        .toRectF();
  };
  for (int page = 1; page <= 3; ++page) {
    // Page 1 is on screen after the opening. Page 2 is reached with Right and page 3 with Down, so
    // both forward keys are covered.
    if (page > 1) {
      host->activateWindow();
      host->setFocus();
      display_->PressKey(page == 2 ? "Right" : "Down");
      ASSERT_TRUE(ShowsPage(page, 3));
    }
    // Stands outside the wait so that the failure message can print the last share reached.
    double matched = 0;
    EXPECT_TRUE(WaitFor([&] {
      const QRectF clip = clipRect();
      if (clip.isEmpty()) return false;
      const test_support::Image screen = display_->Screenshot();
      matched = MatchesPdftoppm(*host, clip, pdf, page, screen);
      // More than 0.95 of 529 points means that at least 503 must match, which leaves room for
      // points on the border of the black area.
      if (matched > 0.95) screen.SavePng(test_support::Home() / ("pdf-page" + std::to_string(page) + ".png"));
      return matched > 0.95;
    })) << "page "
        << page << " matched " << matched;
  }
  display_->PressKey("Left");
  EXPECT_TRUE(ShowsPage(2, 3));
}

// The pen of the tab's whiteboard, red and fine.
struct Pen : IZuzWboardCallback {
  // The tool goes out both through the pointer and as the return value, so the two agree.
  unsigned GetToolType(unsigned* current) override { return *current = Zuz::ZuzWboard::TEID_Draw_Pen; }
  void GetToolWeightAndColor(double* weight, QColor* color) override {
    *weight = 4.0 / 480;
    *color = Qt::red;
  }
  void SwitchTool(unsigned) override {}
  void OpenWhiteBoard(bool) override {}
  QString GetTextFont() override { return {}; }
};

// The whiteboard over a PDF keeps a drawing for each page: turning the page by key hides the strokes of the page
// left, and turning back shows them again.
TEST_F(DocCoursewareTest, StrokesStayWithTheirPdfPage) {
  const fs::path pdf = test_support::Home() / "讲义.pdf";
  WritePdf(pdf);

  // As the tab wires them: each page the courseware reports becomes the board's page.
  Pen pen;
  // This board is never shown: the test passes strokes to it by direct calls and reads its drawing
  // from an image.
  CZuzWBoardCtrl board;
  board.SetHost(&pen);
  board.resize(400, 300);
  board.DoOperator(0, Zuz::ZuzWboard::TEID_Draw_Pen, 0);
  // Set before the courseware is opened, or the board would miss the notice for the first page.
  tab_.onPage = [&](int page) { board.SetCurrentPPTPage(static_cast<unsigned>(page)); };
  const auto drawn = [&] {
    QImage image(board.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared first; otherwise the alpha read below
    // would mean nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    board.DumpWBoardDraw(painter, nullptr);
    // The point (150, 125) lies halfway between the stroke's first two points, (100, 100) and
    // (200, 150). The image starts transparent, so alpha above 0 there means that the stroke was
    // drawn.
    return qAlpha(image.pixel(150, 125)) > 0;
  };

  QWidget* host = Open(PdfViewerUrl(pdf));
  ASSERT_TRUE(host);
  ASSERT_TRUE(ShowsPage(1, 3));
  EXPECT_EQ(board.GetCurrentPPTPage(), 1u);
  QPointF a(100, 100), b(200, 150), c(300, 200);
  // The start, path and over calls, in this order and with the same first argument, make up one
  // stroke, drawn while page 1 is the board's page.
  board.OnWBoardPaintStart(0, a, &board, nullptr);
  board.OnWBoardPaintPath(0, b, &board, nullptr);
  board.OnWBoardPaintOver(0, c, &board, nullptr);
  ASSERT_TRUE(drawn());

  host->activateWindow();
  host->setFocus();
  display_->PressKey("Right");
  ASSERT_TRUE(ShowsPage(2, 3));
  EXPECT_EQ(board.GetCurrentPPTPage(), 2u);
  EXPECT_FALSE(drawn()) << "the second page has a drawing of its own";
  display_->PressKey("Left");
  ASSERT_TRUE(ShowsPage(1, 3));
  EXPECT_TRUE(drawn()) << "the first page's strokes come back with it";
}

// The colours of a converted courseware's pages, drawn as the conversion's pictures would be.
std::string SlidePng(QColor colour) {
  QImage image(320, 180, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

TEST_F(DocCoursewareTest, AWebCoursewarePackageTurnsSlidesAndStepsThroughItsPage) {
  const fs::path folder = test_support::Home() / "PPTToH5" / "lesson";
  // The number after each picture is the page's count of steps, so only the middle page has any:
  // two have to be played before the turn to page 3.
  service::WriteH5Package(folder, "函数与图像",
                          {{SlidePng(QColor(0xC0, 0x40, 0x30)), 0, "开场"},
                           {SlidePng(QColor(0x30, 0x90, 0x50)), 2, "两步"},
                           {SlidePng(QColor(0x30, 0x50, 0xB0)), 0, ""}});
  const QString page = QString::fromStdString((folder / "index.html").string());

  // The root operator plays it in a web view of its own and turns its pages on the calling thread.
  QPointer<QWidget> frame;
  // The operator's own view is opened only to check the mode. The paging below runs on a separate
  // logic object, whose steps and page ids the test can read directly.
  ASSERT_TRUE(operator_.OpenPPTByH5Web(page, frame));
  EXPECT_TRUE(frame);
  EXPECT_TRUE(operator_.IsNewH5PPTMode());

  H5Tab tab;
  CH5PPTWebPageLogic logic(nullptr, 7);
  // Both callbacks are set before the file is played, so that the first page and title notices are
  // not missed.
  logic.m_pptInfoCallback = &tab;
  logic.m_h5PPTCB = &tab;
  ASSERT_TRUE(logic.PlayPPTFile(page));
  EXPECT_EQ(logic.Version(), CH5PPTWebPageLogic::kVersionSteps);
  QPointer<QWidget> view;
  logic.GetHostGFFrame(view);
  ASSERT_TRUE(view);
  view->setGeometry(100, 100, 640, 360);
  view->show();
  // The total is fixed at 3, because steps within a page do not count as pages.
  const auto showsPage = [&](int page) {
    return WaitFor([&] { return !tab.pages.empty() && tab.pages.back() == std::pair(page, 3); });
  };
  ASSERT_TRUE(showsPage(1));
  EXPECT_TRUE(WaitFor([&] { return tab.titles == std::vector<QString>{"函数与图像"}; }));
  const QPoint middle(320, 180);
  EXPECT_TRUE(Shows(*view, middle, 0xC04030));
  ASSERT_TRUE(WaitFor([&] { return !logic.IsStarting(); }));

  logic.GoToNextPage();
  ASSERT_TRUE(showsPage(2));
  EXPECT_TRUE(Shows(*view, middle, 0x309050));
  display_->Screenshot().SavePng(test_support::Home() / "web-courseware.png");
  // Page 2 has two steps, so this call and the next only move the step from 0 to 1 and then to 2.
  // The third call finds no step left and turns to page 3.
  logic.GoToNextPage();
  ASSERT_TRUE(WaitFor([&] { return tab.steps == std::vector<uint32_t>{1}; }));
  logic.GoToNextPage();
  ASSERT_TRUE(WaitFor([&] { return logic.GetH5PPTPageStep() == 2; }));
  // Playing the steps must not have changed the page.
  EXPECT_EQ(logic.CurrentPage(), 2u);
  logic.GoToNextPage();
  ASSERT_TRUE(showsPage(3));
  EXPECT_TRUE(Shows(*view, middle, 0x3050B0));
  // The id is not the page number: page 3 has the id 1003.
  EXPECT_EQ(logic.GetH5PPTCurPageId(), 1003u);

  // Going back from page 3 enters page 2 with both of its steps already played, the state in which
  // going forward left it.
  logic.GoToPrePage();
  ASSERT_TRUE(showsPage(2));
  EXPECT_TRUE(WaitFor([&] { return logic.GetH5PPTPageStep() == 2; })) << "back onto the page's last step";
  // The jump goes straight to page 1 without undoing page 2's steps one by one, and the step count
  // is back at 0 there.
  logic.GoToPage(1);
  ASSERT_TRUE(showsPage(1));
  EXPECT_TRUE(Shows(*view, middle, 0xC04030));
  EXPECT_EQ(logic.GetH5PPTPageStep(), 0);

  // The teacher's keys and clicks on the page turn it too.
  view->activateWindow();
  view->setFocus();
  ASSERT_TRUE(WaitFor([&] { return view->hasFocus(); }));
  display_->PressKey("Right");
  // Coming forward from page 1 enters page 2 at step 0, so the click that follows plays the first
  // step and does not turn the page.
  ASSERT_TRUE(showsPage(2));
  const QPoint global = view->mapToGlobal(middle);
  display_->Click(global.x(), global.y());
  EXPECT_TRUE(WaitFor([&] { return logic.GetH5PPTPageStep() == 1; }));
  display_->PressKey("Left");
  // Left takes back one step and stays on page 2, so the step and the page are checked together.
  EXPECT_TRUE(WaitFor([&] { return logic.GetH5PPTPageStep() == 0 && logic.CurrentPage() == 2; }));
}

}  // namespace
