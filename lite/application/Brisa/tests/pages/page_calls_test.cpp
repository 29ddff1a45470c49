#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <random>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/web_window.h"
#include "lite/application/Brisa/tests/pages/web_client_test.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/eduproto/proto/Cmd0x3a4.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x52.pb.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

using test_support::WaitFor;
using testing::_;
using testing::ElementsAre;
using testing::HasSubstr;

QString Envelope(int retcode, const QString& msg, const QString& result = {}) {
  return QString(R"({"msg":"%1","result":"%2","retcode":%3})").arg(msg, result, QString::number(retcode));
}

QImage Picture() {
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(0x2060C0);
  return picture;
}

QByteArray Encoded(const QImage& picture, const char* format, int quality = -1) {
  QBuffer buffer;
  picture.save(&buffer, format, quality);
  return buffer.data();
}

class PageCalls : public WebClientTest {
 protected:
  void SetUp() override {
    StartLogin();
    ASSERT_TRUE(LogsIn());
    OpenPage();
  }

  static CZuzContext* OpenClassRoom(CZuzContext::ContextType type) {
    auto* context = new CZuzContext(Zuz::Core::GetGolobalContext(), service::Directory::kTermId, type);
    ZuzContextMgr::Instance()->RegContext(service::Directory::kTermId, context);
    return context;
  }

  bool IsKeptAbove() const {
    const std::string id = std::to_string(window_->winId());
    return test_support::OutputOf({"xprop", "-id", id, "_NET_WM_STATE"}).find("ABOVE") != std::string::npos;
  }
};

TEST_F(PageCalls, AnswersEveryNameWithItsExactText) {
  QApplication::clipboard()->clear();
  QStringList untried = ZuzWebKitBaseJsHandler::Names();
  EXPECT_EQ(untried.size(), 50);
  const auto table = test_support::ReadFile(test_support::SourcePath("lite/application/Brisa/tests/pages/calls.txt"));
  for (const QString& line : QString::fromStdString(table).split('\n', Qt::SkipEmptyParts)) {
    if (line.startsWith('#')) continue;
    SCOPED_TRACE(line.toStdString());
    const QStringList row = line.split(" | ");
    untried.removeOne(row[0]);
    const QString answer = Call(row[0], row[1]);
    const QString expected = row[2].mid(2);
    if (row[2] == "ok") {
      EXPECT_EQ(answer, kSuccess);
    } else if (row[2][0] == '~') {
      EXPECT_TRUE(answer.contains(QRegularExpression(expected))) << answer.toStdString();
    } else {
      EXPECT_EQ(answer, row[2][0] == '=' ? Envelope(0, "success", expected) : Envelope(1, expected));
    }
    if (row.size() > 3) {
      EXPECT_EQ(Heard("f"), QJsonDocument::fromJson(row[3].toUtf8()).toVariant().toStringList());
    }
    EXPECT_FALSE(HasHeard("f"));
  }
  EXPECT_THAT(untried, testing::IsEmpty());
  EXPECT_TRUE(QJsonDocument::fromJson(Heard("colours")[0].toUtf8()).isObject());
  EXPECT_EQ(Heard("visitor")[0].size(), 16);
}

TEST_F(PageCalls, CommandsAndPushesTravelAsProtobufAndArriveAsJsonInOrder) {
  quillon::im::cs::cmd0x3a4::RspBody reply;
  reply.set_uint32_send_time(77);
  Commands().Script("0x3a4", service::Reply::Of(reply));
  Commands().Script("0x3a4", {.code = 9, .text = "refused"});
  const QString request = R"({"callback":"reply","id":"data:code/hex;616263",
      "CSRequest":{"Cmd":"0x3a4","ReqBody":{"uint32_msg_seq":5,"str_remark":"data:code/hex;6869"}}})";
  EXPECT_EQ(Call("SendCSRequest", request), Envelope(0, "success", "0"));
  EXPECT_THAT(Heard("reply"), ElementsAre("abc", "0x3a4", "0", "", R"({"uint32_send_time":77})", "0"));
  const std::string schemas = test_support::SourcePath("lite/application/eduproto/proto");
  EXPECT_EQ(
      test_support::OutputOf({"protoc", "-I", schemas, "--decode=quillon.im.cs.cmd0x3a4.ReqBody", "Cmd0x3a4.proto"},
                             {.environment = {}, .directory = {}, .input = Commands().Calls("0x3a4").back().body}),
      "uint32_msg_seq: 5\nstr_remark: \"hi\"\n");
  Call("SendCSRequest", request);
  EXPECT_THAT(Heard("reply"), ElementsAre("abc", "0x3a4", "9", "refused", "", "0"));

  Call("RegisterCSPush", R"({"callback":"push","Commands":["0x210_0x52"]})");
  Call("RegisterCSPush", R"({"callback":"second","Commands":["0x210_0x52"]})");
  // A long push takes longer to convert than the short one after it.
  const auto send = [](unsigned number, int entries) {
    quillon::im::s2c::msgtype0x210::submsgtype0x52::MsgBody push;
    for (int i = 0; i < entries; ++i) push.add_rpt_msg_entry()->mutable_msg_msg_head()->set_uint32_msg_seq(number);
    Commands().Send(kUin, {"0x52", push.SerializeAsString()});
  };
  for (unsigned number = 1; number <= 10; ++number) send(number, number % 2 ? 5000 : 1);
  for (unsigned number = 1; number <= 10; ++number) {
    const QStringList push = Heard("push");
    ASSERT_THAT(push, ElementsAre("0x210_0x52", _, _, _));
    EXPECT_TRUE(push[1].startsWith(QString(R"({"rpt_msg_entry":[{"msg_msg_head":{"uint32_msg_seq":%1}})").arg(number)));
    EXPECT_TRUE(push[3].startsWith(R"({"PushForwardTime":")"));
  }

  Call("UnRegisterCSPush", R"({"Commands":["0x210_0x52"]})");
  send(11, 1);
  Call("SendCSRequest", request);
  Heard("reply");
  EXPECT_FALSE(HasHeard("push") || HasHeard("second"));
}

TEST_F(PageCalls, ATutoringClassTellsItsRoomAndRefusesItsListedCommands) {
  CZuzContext* classRoom = OpenClassRoom(CZuzContext::kD12 | CZuzContext::kStudent);
  OpenPage(classRoom);
  EXPECT_EQ(Call("ZuzGetVideoRoomInfo", R"({"callback":"room"})"), Envelope(1, "not ready"));
  classRoom->GetMiutableContextExtInfoStruct() = {
      .bIsSwitchableRoom = true, .nLessonID = 7, .nVideoRoomID = 42, .nCourseID = 9, .strBizVideoRoomAppIDName = {}};
  classRoom->GetMiutableExtData()["cid"] = 11;
  Call("ZuzGetVideoRoomInfo", R"({"callback":"room"})");
  EXPECT_THAT(Heard("room"), ElementsAre(R"({"video_room_id":42, "is_switchable_room":1, "cur_is_small_room":0, )"
                                         R"("lession_id":7, "cur_is_small_room_for_teacher":0 , )"
                                         R"("csid_passby_enter":7, "cid":11})"));
  EXPECT_EQ(
      Call("SendCSRequest", R"({"callback":"f","id":"1","CSRequest":{"Cmd":"0x3be","ReqBody":{"uint32_sub_cmd":1}}})"),
      Envelope(1, "Cmd is invalid for D12 class!"));
}

TEST_F(PageCalls, OpensAClassWithWhatThePageKnowsOfIt) {
  EXPECT_EQ(Call("ZuzOpenClass", R"({"termid":100500101,"csid":7,"lesson_id":9,"title":"几何","coursemode":"3",
                                     "subtermid":-1,"class_begin_time":5,"class_room_mode":0})"),
            kSuccess);
  CZuzContext* classRoom = nullptr;
  ASSERT_TRUE(WaitFor([&] { return classRoom = Zuz::Core::GetContextByID(service::Directory::kTermId); }));
  const QVariantMap data = classRoom->GetExtData();
  EXPECT_TRUE(classRoom->IsForStudent());
  EXPECT_EQ(data["csid"], 9);
  EXPECT_EQ(data["class_name"], "几何");
  EXPECT_EQ(data["course_mode"], 3);
  EXPECT_EQ(data["subtermid"], 0);
  EXPECT_FALSE(data.contains("class_begin_time"));
}

TEST_F(PageCalls, PostsAndFetchesCarryTheirHeadersAndTheLoginCookies) {
  service::HttpServer& http = Service().http();
  EXPECT_EQ(http.Requests("*", "/pages/probe.html").back().Cookie("uid_a2"), ticket_);
  Heard("OnZuzWebSkeyUpdated");
  for (const std::string body : {"a=1&uid_a2=secret", "a=2"}) {
    page_->Post(kProbePage, body.c_str(), "X-Time: 12:30 \r\nX-Time: later\r\nbroken");
    Heard("loaded");
    const service::Request post = http.Requests("*", "/pages/probe.html").back();
    EXPECT_EQ(post.body, body);
    EXPECT_EQ(post.Header("x-time"), "12:30");
    EXPECT_EQ(post.Cookie("uid_a2"), ticket_);
  }
  EXPECT_EQ(Traced("secret") + Traced(ticket_.c_str()), 0);

  Call("ZuzTransformLoginStateUrl", R"({"url":"https://course.quillon.test/mine","callback":"address"})");
  EXPECT_THAT(Heard("address")[0].toStdString(), HasSubstr("/published/"));

  Zuz::Core::Event::Evt_ContextThemeChange change;
  change.themeName = "dark";
  page_->FireEvent(change);
  EXPECT_THAT(Heard("OnZuzThemeChange"), ElementsAre("dark"));
}

TEST_F(PageCalls, APageOpensReusesCallsAndClosesAWindow) {
  const QString show =
      QString(R"({"id":%1,"url":"%2?second","width":320,"height":200,"left":30,"top":40,"title":"副页"})");
  EXPECT_EQ(Call("ZuzShowWebPage", show.arg("7", kProbePage)), kSuccess);
  EXPECT_THAT(Heard("loaded"), ElementsAre("?second"));
  auto* second = dynamic_cast<CUIZuzWebKitControllerBase*>(page_->FindController<IUIWebWndController>("web_page_7"));
  ASSERT_TRUE(second);
  const QPointer window(second->GetZuzRootWindow());
  EXPECT_TRUE(WaitFor([&] { return window->windowTitle() == "副页"; }));
  EXPECT_EQ(second->GetWebKitCtrl()->size(), QSize(320, 200));
  EXPECT_EQ(window->pos(), window_->geometry().topLeft() + QPoint(30, 40));
  Screenshot("page_window_over_its_opener", *window_);
  Screenshot("page_window", *window);

  EXPECT_EQ(Call("ZuzCallWebPageFunction", R"({"functionName":"greet","callParam":"甲"})"), kSuccess);
  EXPECT_THAT(Heard("greet"), ElementsAre("甲"));

  Call("ZuzHideWebPage", R"({"id":7})");
  EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
  Call("ZuzShowWebPage", show.arg(R"("7")", kProbePage));
  EXPECT_TRUE(window->isVisible());

  int closings = 0;
  dynamic_cast<IUIWebWndController*>(second)->OnBeforeCloseWindow({page_, [&] { ++closings; }});
  Call("ZuzHideWebPage", R"({"id":"7","close":true})");
  EXPECT_TRUE(WaitFor([&] { return !window; }));
  EXPECT_EQ(closings, 1);
  EXPECT_FALSE(HasHeard("loaded") || HasHeard("greet"));
}

TEST_F(PageCalls, APageChangesItsWindowHearsItsKeysAndDecidesOnClosing) {
  Call("ZuzSetHostWindowTitle", R"({"title":"新标题"})");
  EXPECT_TRUE(WaitFor([] { return Screen().FindWindow("新标题").has_value(); }));
  Call("ZuzResizeWindow", R"({"width":400,"height":300})");
  EXPECT_TRUE(WaitFor([&] { return window_->size() == QSize(410, 360); }));
  Call("ZuzChangeWindowProperty", R"({"topmost":1})");
  EXPECT_TRUE(WaitFor([&] { return IsKeptAbove(); }));
  Call("ZuzChangeWindowProperty", R"({"topmost":0})");
  EXPECT_TRUE(WaitFor([&] { return !IsKeptAbove(); }));
  Call("ZuzSetWindowFullScreen", R"({"full":1})");
  EXPECT_TRUE(WaitFor([&] { return window_->width() == 1600; }));

  Call("ZuzRegisterWindowKeyboardMsg", R"({"callback":"key"})");
  Screen().Click(800, 15);  // The title: keys that go into the page reach it by themselves.
  ASSERT_TRUE(WaitFor([&] { return window_->hasFocus(); }));
  Screen().PressKey("shift+F5");
  Heard("key");
  EXPECT_THAT(Heard("key"), ElementsAre(R"({"shiftModifier":"1","type":"keydown","virtualkey":16777268})"));

  Call("ZuzRegWindowCloseNotify", R"({"functionName":"told"})");
  Call("ZuzRegWindowCloseEvent", R"({"functionName":"asked"})");
  EXPECT_FALSE(window_->close());
  Heard("asked");
  Heard("told");
  EXPECT_EQ(Call("CallGrackleApi", R"({"functionName":"Window.Close"})"), kSuccess);
  EXPECT_TRUE(WaitFor([&] { return !window_ && !page_; }));
  EXPECT_FALSE(HasHeard("asked"));
}

TEST_F(PageCalls, BoxesAndMenusAnswerThePageHoweverTheyEnd) {
  const QString box = R"({"title":"请回答这个问题","message":"好吗","callback":"box","type":%1})";
  Call("ZuzShowMessageBox", box.arg(3));
  Screenshot("message_box", *Shown<CZuzMsgBoxWidget>());
  Shown<CZuzMsgBoxWidget>()->DoClickButton("否");
  EXPECT_THAT(Heard("box"), ElementsAre("7"));
  Call("ZuzShowMessageBox", box.arg(R"(9,"buttonText1":"A","buttonText3":"C")"));
  Shown<CZuzMsgBoxWidget>()->DoClickButton("C");
  EXPECT_THAT(Heard("box"), ElementsAre("1002"));
  Call("ZuzShowMessageBox", box.arg(1));
  CZuzMsgBoxWidget* first = Shown<CZuzMsgBoxWidget>();
  Call("ZuzShowMessageBox", box.arg(1));
  EXPECT_THAT(Heard("box"), ElementsAre("1"));
  first->close();
  EXPECT_THAT(Heard("box"), ElementsAre("2"));

  Call("ZuzShowContextMenu", R"({"callback":"menu","commands":[{"id":2,"text":"B","enabled":0},{"seperator":1},
                                  {"id":3,"text":"更多","subcmds":[{"id":4,"text":"X","checkable":1,"checked":true}]}]})");
  QMenu* menu = Shown<QMenu>();
  Screenshot("context_menu", *menu);
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_TRUE(!items[0]->isEnabled() && items[1]->isSeparator());
  EXPECT_EQ(items[3]->text(), "websubmenu");
  QAction* inner = items[3]->menu()->actions().front();
  EXPECT_TRUE(inner->isChecked());
  inner->trigger();
  EXPECT_THAT(Heard("menu"), ElementsAre("4"));
}

TEST_F(PageCalls, ReadsTheClipboardAndUploadsAndSavesAPicture) {
  QApplication::clipboard()->setText("剪贴板");
  Call("ZuzGetClipboardText", R"({"callback":"text"})");
  EXPECT_THAT(Heard("text"), ElementsAre("剪贴板"));
  QApplication::clipboard()->setImage(Picture());
  Call("ZuzGetClipboardBitmap", R"({"callback":"picture"})");
  const QString url = Heard("picture")[0];
  ASSERT_EQ(url.section(',', 0, 0), "data:image/png;base64");
  const QByteArray png = QByteArray::fromBase64(url.section(',', 1).toLatin1());
  EXPECT_EQ(QImage::fromData(png, "PNG"), Picture());

  Call("ZuzStartHttpUploadImageTask", R"({"callback":"sent","image_base64":")" + url + R"("})");
  const QString size = QString::number(png.size());
  EXPECT_THAT(Heard("sent"), ElementsAre("1", _, size, size, "0", ""));
  EXPECT_EQ(Service().http().Requests("*", "*/upload_pic").back().FormParts()["filename"].contents, png.toStdString());

  Call("ZuzSaveImageToLocal", R"({"image_base64":")" + QString(url).replace("/png", "/png/../../x") + R"("})");
  auto* dialog = Shown<QFileDialog>();
  EXPECT_THAT(QFileInfo(dialog->selectedFiles().front()).fileName().toStdString(),
              testing::MatchesRegex("图片[0-9]{14}"));
  const QString path = QString::fromStdString(test_support::Home() / "saved.bmp");
  dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
  static_cast<QDialog*>(dialog)->accept();
  EXPECT_TRUE(WaitFor([&] { return QImage(path, "BMP") == Picture(); }));
}

TEST_F(PageCalls, APictureBecomesAJpegUnlessThatGainsNothing) {
  const auto processed = [](QByteArray bytes, const char* format) {
    QString error;
    return CUIZuzWebKitControllerBase::Native_ProcessImageBeforeUpload(bytes, format, error) ? bytes : error.toUtf8();
  };
  QImage noise(64, 64, QImage::Format_RGB32);
  std::generate_n(noise.bits(), noise.sizeInBytes(), std::minstd_rand());
  const QByteArray png = Encoded(noise, "PNG");
  const QByteArray coarse = Encoded(noise, "JPG", 5);
  EXPECT_EQ(processed(png, "png"), png);
  EXPECT_TRUE(processed(png, "PNG").startsWith("\xFF\xD8"));
  EXPECT_EQ(processed(coarse, "jpeg"), coarse);
  EXPECT_EQ(processed(png, ""), "图像类型未知");
}

}  // namespace
