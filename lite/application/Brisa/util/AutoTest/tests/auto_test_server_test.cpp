/*
 * Drives the test server over a real loopback connection and checks its replies, its traces and
 * what became of the widgets. The fixture starts a server on a free port; a driver then connects,
 * sends framed commands and reads the framed replies. Widget commands work on a Sample window,
 * whose counters and values are compared after the calls. Some effects are posted and come later
 * than the reply, so those checks wait with WaitFor. The last test reads the port from program
 * arguments and needs neither server nor window.
 */
#include <gmock/gmock.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTcpServer>
#include <QVBoxLayout>

#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/AutoTest/auto_test_server.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/auto_test.h"
#include "tests/support/auto_test_driver.h"

namespace {

using test_support::AutoTestDriver;
using test_support::WaitFor;
using testing::ElementsAre;
using Server = Zuz::AutoTestUtil::CZuzAutoTestServer;

// A free loopback port, found by letting the system choose one.
int FreePort() {
  // The probe stops listening when it goes out of scope, which leaves the port free for the server
  // that is started on it next.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

// Records the mouse events that reach it, as type and local point.
struct Recorder : QWidget {
  using QWidget::QWidget;
  bool event(QEvent* event) override {
    if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) seen.push_back({mouse->type(), mouse->pos()});
    return QWidget::event(event);
  }
  std::vector<std::pair<QEvent::Type, QPoint>> seen;
};

// A window of named widgets, with one inside a frame, for the commands to find.
struct Sample : QWidget {
  // The member initialisers below have already made the widgets when this body runs, each with a
  // parent, so Qt deletes them with the window.
  Sample() {
    setObjectName("sampleWindow");
    setGeometry(300, 200, 400, 400);
    auto* layout = new QVBoxLayout(this);
    for (auto* widget : std::initializer_list<QWidget*>{button, unchecked, label, edit, combo, slider, frame}) {
      layout->addWidget(widget);
    }
    button->setObjectName("okButton");
    // Checkable, so that a click both counts and leaves the button checked, which
    // testButtonCheckedState reads at the end of the table test.
    button->setCheckable(true);
    unchecked->setObjectName("plainButton");
    connect(button, &QPushButton::clicked, [this] { ++clicks; });
    label->setObjectName("title");
    edit->setObjectName("name");
    combo->setObjectName("choice");
    combo->addItems({"a", "b", "c"});
    slider->setObjectName("volume");
    slider->setRange(0, 100);
    frame->setObjectName("frame");
    frame->setMinimumHeight(60);
    // Shares its name with button: a bare "okButton" matches two widgets, and an index or the path
    // "frame>okButton" tells them apart.
    inner->setObjectName("okButton");
    // The frame has no layout, so this place holds until ChangeWidgetRect sets another.
    inner->setGeometry(0, 0, 40, 40);
    hidden->setObjectName("hiddenButton");
    hidden->hide();
    menu->setObjectName("menu");
    menu->addAction("first")->setObjectName("firstAction");
    connect(menu->actions()[0], &QAction::triggered, [this] { ++triggered; });
  }

  QPushButton* button = new QPushButton("ok", this);
  QPushButton* unchecked = new QPushButton("plain", this);
  QLabel* label = new QLabel("上课啦", this);
  QLineEdit* edit = new QLineEdit(this);
  QComboBox* combo = new QComboBox(this);
  QSlider* slider = new QSlider(Qt::Horizontal, this);
  QWidget* frame = new QWidget(this);
  Recorder* inner = new Recorder(frame);
  QPushButton* hidden = new QPushButton("hidden", this);
  QMenu* menu = new QMenu(this);
  int clicks = 0;
  int triggered = 0;
};

// Gives each test its own server and port. Members are built before SetUp runs, so port_ is known
// when the server starts.
class AutoTestPort : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    server_ = new Server(qApp);
    server_->InitController(Global(), "CAutoTestCoreController", "CAutoTestCoreController");
    ASSERT_TRUE(server_->StartServer(port_));
  }
  void TearDown() override {
    // The server goes before the base fixture, the reverse of SetUp. If something else has deleted
    // it, the QPointer is null and this does nothing.
    delete server_.data();
    WindowTest::TearDown();
  }

  AutoTestDriver Connect() {
    auto driver = AutoTestDriver::Connect(port_);
    // An ASSERT macro needs a void function, so a failed connection throws, and GoogleTest reports
    // that as a failure of the test.
    if (!driver) throw std::runtime_error("no port");
    return std::move(*driver);
  }

  const int port_ = FreePort();
  QPointer<Server> server_;
};

TEST_F(AutoTestPort, FramesArriveWholeSplitOrTogetherAndAreAnsweredInOrder) {
  AutoTestDriver driver = Connect();
  // Two in one write, with bytes before the first; then one in three writes.
  driver.SendBytes("noise" + AutoTestDriver::Frame("t|1|-->|nothing") + AutoTestDriver::Frame("t|2|-->|other"));
  const std::string split = AutoTestDriver::Frame("u|3|-->|TestWidgetState||$#||w||$#||||$#||visible");
  // Pieces of 7 and 20 bytes and then the rest, which starts at 27; the server has to gather all
  // three before it can answer.
  driver.SendBytes(split.substr(0, 7));
  driver.SendBytes(split.substr(7, 20));
  driver.SendBytes(split.substr(27));
  // A head without the separator gets an empty tag and id.
  driver.SendPackage("t|4 nothing");
  // The malformed frame went last and its reply has an empty tag, so once that is here, the
  // earlier replies are expected in received() too.
  ASSERT_TRUE(driver.Await("", std::chrono::seconds(60)));

  std::vector<std::string> replies;
  for (const auto& package : driver.received())
    replies.push_back(package.tag + "|" + package.id + "|" + package.payload);
  // The empty second argument counts: the window is looked for, not the count refused.
  EXPECT_THAT(replies, ElementsAre("t|1|not handled", "t|2|not handled", "u|3|window name not found", "||not handled"));
}

TEST_F(AutoTestPort, CommandsFindWidgetsByNameAndPathAndReplyAsTheTableSays) {
  Sample window;
  ASSERT_TRUE(ShowAndWait(window));
  AutoTestDriver driver = Connect();
  struct Case {
    const char* command;
    std::vector<std::string> arguments;
    const char* reply;
  };
  // The rows run in order on one window and build on each other: ChangeWidgetRect must come before
  // MoveMouseToWidgetWithIndex, whose target is checked below. Two widgets are named okButton, so
  // the indexes 0 and 1 exist and 2 is refused, while inside frame there is only index 0.
  // clickMsgBox answers ok although this test opens no box.
  const Case cases[] = {
      {"ClickWidget", {"sampleWindow"}, "param count error"},
      {"ClickWidget", {"nowhere", "okButton"}, "window name not found"},
      {"ClickWidget", {"sampleWindow", "missing"}, "child name not found"},
      {"ClickWidget", {"sampleWindow", "hiddenButton"}, "child widget not visible"},
      // A plain widget is no root window and has no close button.
      {"ClickWidget", {"sampleWindow", "VykZuz_WinSysButton_CloseBtn"}, "child name not found"},
      {"ClickWidget", {"sampleWindow", "okButton"}, "ok"},
      {"clickWidgetWithIndex", {"sampleWindow", "okButton", "2"}, "index out of range"},
      {"clickWidgetWithIndex", {"sampleWindow", "okButton", "-1"}, "index out of range"},
      {"clickWidgetWithIndex", {"sampleWindow", "missing>okButton", "0"}, "child name not found"},
      {"clickWidgetWithIndex", {"sampleWindow", ">>", "0"}, "child name not found"},
      {"clickWidgetWithIndex", {"sampleWindow", "frame>okButton", "0"}, "ok"},
      {"TestWidgetState", {"sampleWindow", "frame>okButton", "visible"}, "true"},
      {"TestWidgetState", {"sampleWindow", "hiddenButton", "visible"}, "false"},
      {"TestWidgetState", {"sampleWindow", "okButton", "enable"}, "true"},
      {"TestWidgetState", {"sampleWindow", "okButton", "Visible"}, "state param error"},
      {"testButtonCheckedState", {"sampleWindow", "plainButton"}, "child not Checkable"},
      {"testButtonCheckedState", {"sampleWindow", "title"}, "child name not btn"},
      {"getLabelText", {"sampleWindow", "title"}, "上课啦"},
      {"inputLineEdit", {"sampleWindow", "name", "王小明"}, "ok"},
      {"SlectComboboxWidget", {"sampleWindow", "choice", "2"}, "ok"},
      {"dragSlider", {"sampleWindow", "volume", "40"}, "ok"},
      {"ChangeWidgetRect", {"sampleWindow", "frame>okButton", "5", "6", "20", "10"}, "ok"},
      {"ClickMenu", {"sampleWindow", "nomenu", "firstAction"}, "menu not found"},
      {"ClickMenu", {"sampleWindow", "menu", "second"}, "can not find action"},
      {"ClickMenu", {"sampleWindow", "menu", "firstAction"}, "ok"},
      {"MoveMouseToWidgetWithIndex", {"sampleWindow", "okButton", "1"}, "ok"},
      {"RunJavaScript", {"sampleWindow", "1+1"}, "child name not found"},
      {"clickMsgBox", {"", "", "", "确定"}, "ok"},
      {"teacherStartMediaFileShare", {"/tmp/a.mp4"}, "teacherStartMediaFileShare failed!"},
      {"teacherStartOfficePPTShare", {"/tmp/a.pptx", "1"}, "teacherStartOfficePPTShare failed!"},
      {"teacherExitCurrentShare", {}, "ok"},
      {"exitClassRoom", {}, "ok"},
      {"enterClassRoom", {}, "param count error"},
      {"clickwidget", {"sampleWindow", "okButton"}, "not handled"},
  };
  for (const Case& c : cases) EXPECT_EQ(driver.Call(c.command, c.arguments), c.reply) << c.command;

  EXPECT_EQ(window.edit->text(), "王小明");
  EXPECT_EQ(window.combo->currentIndex(), 2);
  EXPECT_EQ(window.slider->value(), 40);
  EXPECT_EQ(window.inner->geometry(), QRect(5, 6, 20, 10));
  // The menu action must have run by the time its command was answered, as nothing waits for it
  // here.
  EXPECT_EQ(window.triggered, 1);
  // Index 1 of okButton is the widget in the frame. It measures 20 by 10 by now, so its centre is
  // 10,5.
  EXPECT_EQ(QCursor::pos(), window.inner->mapToGlobal(QPoint(10, 5)));
  // Clicks are posted: the one on the button lands after its reply, and checks it.
  ASSERT_TRUE(WaitFor([&] { return window.clicks == 1; }));
  // Asked only after the click has landed. One click turns the button on; a second would turn it
  // off again.
  EXPECT_EQ(driver.Call("testButtonCheckedState", {"sampleWindow", "okButton"}), "true");
}

TEST_F(AutoTestPort, PressAndMoveStepsATenthOfTheWayAndReleasesAtTheEnd) {
  Sample window;
  ASSERT_TRUE(ShowAndWait(window));
  AutoTestDriver driver = Connect();
  EXPECT_EQ(driver.Call("MousePressAndMoveTo", {"sampleWindow", "hiddenButton", "0", "0", "1", "1"}),
            "child name not visible");
  // Drops what reached the widget earlier, so that the twelve events counted below come from the
  // next command.
  window.inner->seen.clear();
  EXPECT_EQ(driver.Call("MousePressAndMoveTo", {"sampleWindow", "frame>okButton", "0", "0", "15", "0"}), "ok");
  ASSERT_TRUE(WaitFor([&] { return window.inner->seen.size() == 12; }));
  std::vector<std::pair<QEvent::Type, QPoint>> expected{{QEvent::MouseButtonPress, {0, 0}}};
  // Steps are whole pixels: 15 / 10 gives 1, so the ten moves end at x = 10 and the release covers
  // the rest to 15. With the press and the release that makes twelve events.
  for (int j = 1; j <= 10; ++j) expected.push_back({QEvent::MouseMove, {j, 0}});
  expected.push_back({QEvent::MouseButtonRelease, {15, 0}});
  EXPECT_EQ(window.inner->seen, expected);
}

TEST_F(AutoTestPort, LoginIsPassedOnWithoutTracingThePassword) {
  AutoTestDriver driver = Connect();
  // No one listens for the login event yet, so nobody marks it handled and the command fails.
  EXPECT_EQ(driver.Call("LoginZoqUserByUinAndPsd", {"10001", "s3cret-pass"}), "LoginZoqUserByUinAndPsd failed!");
  QString password;
  QObject owner;
  const auto listener = Global()->ListenZuzEvent<Server::Evt_RequestLoginByUinAndPsw>(
      &owner, [&](Server::Evt_RequestLoginByUinAndPsw& request) {
        password = request.strPsw;
        request.bHandled = true;
      });
  EXPECT_EQ(driver.Call("LoginZoqUserByUinAndPsd", {"10001", "s3cret-pass"}), "ok");
  EXPECT_EQ(password, "s3cret-pass");
  // The command name has to be traced, which shows that Traced sees these calls; without this, a
  // count of 0 for the password would prove nothing.
  EXPECT_GT(Traced("LoginZoqUserByUinAndPsd"), 0);
  EXPECT_EQ(Traced("s3cret-pass"), 0);
}

TEST_F(AutoTestPort, LogKeywordsAreTakenUpToNineAndVerifiedOnce) {
  AutoTestDriver driver = Connect();
  const std::vector<std::string> ten(10, "k");
  // Neither refusal stores its words: the two sent next are still taken.
  EXPECT_EQ(driver.Call("focusLogKeyWord", ten), "already set");
  EXPECT_EQ(driver.Call("focusLogKeyWord", std::vector<std::string>(11, "k")), "keyword too much");
  EXPECT_EQ(driver.Call("focusLogKeyWord", {"[AutoTest] send", "never-logged-word"}), "ok");
  EXPECT_EQ(driver.Call("focusLogKeyWord", {"again"}), "already set");
  // One result for each word, in the order given, each closed by a semicolon.
  EXPECT_EQ(driver.Call("verifyLogKeyWord"), "true;false;");
  // Reading the results uses them up, so a second call has none to give.
  EXPECT_EQ(driver.Call("verifyLogKeyWord"), "");
}

TEST_F(AutoTestPort, MessageBoxesAreNotifiedTrackedAndAnswered) {
  AutoTestDriver driver = Connect();
  // The toast comes before the box and must not be counted: OpenMessageBoxCount has to reach 1,
  // not 2.
  Zuz::UIUtil::ShowToast("只是一条提示");
  std::optional<unsigned> answer;
  QObject owner;
  // A QPointer turns null when the box is deleted, so it can be tested later without owning the
  // box.
  const QPointer<CZuzMsgBoxWidget> box =
      Zuz::UIUtil::ShowMsgBoxAsync(nullptr, "要重新启动吗？", "重新启动客户端", CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO,
                                   {&owner, [&](CZuzMsgBoxWidget::ZuzMsgBoxID id) { answer = id; }});
  ASSERT_TRUE(WaitFor([&] { return server_->OpenMessageBoxCount() == 1; }));

  // The relay carries what the boxes and toasts say, as a notice with a fresh id.
  ZuzAutoTestHelp::GetInstance()->OnSendMsg("msgbox", "要重新启动吗？|提示");
  const auto notice = driver.Await("msgbox");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->payload, "要重新启动吗？|提示");
  EXPECT_GT(std::stoull(notice->id), 1'600'000'000'000'000ull);

  // The first argument occurs nowhere in the box, so the box stays open, although the reply is ok
  // just as for a match.
  EXPECT_EQ(driver.Call("clickMsgBox", {"别的", "", "", "是"}), "ok");
  EXPECT_TRUE(box);
  // Parts of the box's strings are enough: the second argument is only the end of "重新启动客户端".
  EXPECT_EQ(driver.Call("clickMsgBox", {"重新启动", "客户端", "", "是"}), "ok");
  ASSERT_TRUE(WaitFor([&] { return answer.has_value() && server_->OpenMessageBoxCount() == 0; }));
  EXPECT_EQ(*answer, CZuzMsgBoxWidget::ZuzMsgBox_IDYES);
}

TEST_F(AutoTestPort, ANewDriverReplacesTheOldAndAWebRequestIsShutOut) {
  AutoTestDriver first = Connect();
  EXPECT_EQ(first.Call("nothing"), "not handled");
  AutoTestDriver second = Connect();
  // The server keeps one driver at a time: the second connection closes the first and is then
  // served.
  EXPECT_TRUE(first.AwaitClosed());
  EXPECT_GT(Traced("[AutoTest] client close"), 0);
  EXPECT_EQ(second.Call("nothing"), "not handled");

  // What a page's form would send, with a command in its body.
  AutoTestDriver web = Connect();
  web.SendBytes("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 40\r\n\r\n" +
                AutoTestDriver::Frame("t|1|-->|ExitApp"));
  // Closed without a reply: the frame in the body must not be run as a command, even though it is
  // well formed.
  EXPECT_TRUE(web.AwaitClosed());
  EXPECT_TRUE(web.received().empty());
  EXPECT_GT(Traced("HTTP request"), 0);
}

TEST_F(AutoTestPort, StartingRefusesPortZeroAndASecondStart) {
  Server other;
  EXPECT_FALSE(other.StartServer(0));
  // The port is a free one, so the refusal comes from the server already running and not from a
  // port in use.
  EXPECT_FALSE(server_->StartServer(FreePort()));
  // Notices without a driver are dropped.
  server_->OnSendMsg("texttoast", "x");
  EXPECT_GT(Traced("[AutoTest] TcpSocket not connect!"), 0);
}

TEST(AutoTestArguments, OnlyTheValueAfterTheKeyIsThePort) {
  using Zuz::AutoTestUtil::AutoTestPortFromArguments;
  // Both spellings give the port: key and value joined by '=', or the dashed key with the value as
  // the next argument. The cases that give 0 mean no port, and StartServer refuses 0.
  EXPECT_EQ(AutoTestPortFromArguments({"Tessel", "auto_test_zuz_on_port=4321"}), 4321);
  EXPECT_EQ(AutoTestPortFromArguments({"Tessel", "--auto_test_zuz_on_port", "4321", "x"}), 4321);
  EXPECT_EQ(AutoTestPortFromArguments({"Tessel", "auto_test_zuz_on_port=abc"}), 0);
  EXPECT_EQ(AutoTestPortFromArguments({"auto_test_zuz_on_port=4321"}), 0);  // The program's own name.
  EXPECT_EQ(AutoTestPortFromArguments({"Tessel"}), 0);
}

}  // namespace
