/*
 * Opens message boxes, a text dialog, toasts, a menu and a loading cover, and handles them as a
 * user would, with clicks and keys. For message boxes, Recorder collects results in answers_ while
 * Answer finds the open box and clicks a button by its label. Calls that block until the box
 * closes get their answer from a zero timer started beforehand, which fires inside the event loop
 * of the blocking call. Windows that should go away are watched through pointers that turn null.
 */
#include <gmock/gmock.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <thread>

#include "lite/application/Brisa/ZuzWidgets/text_input_dialog.h"
#include "lite/application/Brisa/ZuzWidgets/toast_widget.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/ui/ui_util.h"

namespace {

using namespace Zuz::UIUtil;
using Box = CZuzMsgBoxWidget;
using enum Box::ZuzMsgBoxID;
using test_support::WaitFor;
using testing::ElementsAre;

struct Dialogs : WindowTest {
  MsgBoxCallback Recorder() {
    return {&owner_, [this](int answer) { answers_.push_back(answer); }};
  }

  void Answer(const QString& button) {
    const Box* box = AwaitWindow<Box>();
    ASSERT_TRUE(box && ButtonOf(*box, button)) << button.toStdString();
    Click(*ButtonOf(*box, button));
  }

  QObject owner_;
  std::vector<int> answers_;
};

TEST_F(Dialogs, EveryButtonGivesItsResultBlockingAndNot) {
  struct Case {
    int style;
    const char* button;
    int result;
  };
  for (const Case& each : std::initializer_list<Case>{{ZuzMsgBox_MB_OK, "确定", ZuzMsgBox_IDOK},
                                                      {ZuzMsgBox_MB_OKCANCEL, "确定", ZuzMsgBox_IDOK},
                                                      {ZuzMsgBox_MB_OKCANCEL, "取消", ZuzMsgBox_IDCANCEL},
                                                      {ZuzMsgBox_MB_RETRYCANCEL, "重试", ZuzMsgBox_IDRETRY},
                                                      {ZuzMsgBox_MB_YESNO, "是", ZuzMsgBox_IDYES},
                                                      {ZuzMsgBox_MB_YESNO, "否", ZuzMsgBox_IDNO},
                                                      {ZuzMsgBox_MB_YESNOCANCEL, "取消", ZuzMsgBox_IDCANCEL},
                                                      {ZuzMsgBox_MB_USERDEFINE, "丙", ZuzMsgBox_IDBUTTON3}}) {
    answers_.clear();
    // The custom labels are passed with every style, but the standard styles keep their own. In
    // the user-defined one the third label gives the third button's result even though the second
    // label is empty.
    const auto box = ShowMsgBoxAsync(nullptr, "问题", {}, each.style, Recorder(), true, "甲", {}, "丙");
    Answer(each.button);
    // The first box has to be gone before the blocking one opens with the same text, since a text
    // that is already on show is refused.
    ASSERT_TRUE(WaitFor([&] { return !box; }));
    EXPECT_THAT(answers_, ElementsAre(each.result));

    QTimer::singleShot(0, &owner_, [&] { Answer(each.button); });
    EXPECT_EQ(ShowMsgBoxDoModel_UnSafe(nullptr, "问题", {}, each.style, true, "甲", {}, "丙"), each.result);
  }
}

TEST_F(Dialogs, ACheckBoxComesWithTheAnswer) {
  const auto record = [this](int answer, bool checked) { answers_ = {answer, checked}; };
  ShowMsgBoxWithCheckBoxAsync(nullptr, "还有课程正在进行，确定要退出客户端吗？", "退出教室提示",
                              ZuzMsgBox_MB_OKCANCEL | ZuzMsgBox_MB_ICONWARNING, {&owner_, record}, true, {}, {}, {}, 0,
                              "不再提示", 50'000);
  const Box* box = AwaitWindow<Box>();
  EXPECT_EQ(box->size(), QSize(400, 208));
  Screenshot("message-box", box->geometry());
  // The check box is found by its label like a button, and clicking it leaves the box open. Only
  // the confirming click calls back, with both values at once.
  Answer("不再提示");
  Answer("确定");
  ASSERT_TRUE(WaitFor([&] { return !answers_.empty(); }));
  EXPECT_THAT(answers_, ElementsAre(ZuzMsgBox_IDOK, true));
}

TEST_F(Dialogs, WithoutAButtonTheDefaultHoldsAndNobodyIsCalled) {
  const auto box =
      ShowMsgBoxAsync(nullptr, "%TIMEOUT%后关闭", {}, ZuzMsgBox_MB_OK, Recorder(), true, {}, {}, {}, 0, 500);
  // When the countdown runs out, the blocking call returns the No result, while the callback of
  // the box above is not run at all.
  EXPECT_EQ(ShowMsgBoxDoModel_UnSafe(nullptr, "倒计时", {}, ZuzMsgBox_MB_YESNO, true, {}, {}, {}, 0, 1000),
            ZuzMsgBox_IDNO);
  EXPECT_TRUE(WaitFor([&] { return !box; }));
  EXPECT_TRUE(answers_.empty());

  auto parent = std::make_unique<QWidget>();
  // Deleting the parent while the call blocks takes the box along, and the call must still return,
  // with the cancel result.
  QTimer::singleShot(0, &owner_, [&] { parent.reset(); });
  EXPECT_EQ(ShowMsgBoxDoModel_UnSafe(parent.get(), "问题", {}, ZuzMsgBox_MB_OKCANCEL), ZuzMsgBox_IDCANCEL);
}

TEST_F(Dialogs, ADuplicateIsRefusedWhileTheFirstIsOpen) {
  const QString text = "网络连接已断开，请检查网络设置后重新进入教室。如果问题仍然存在，请联系老师。";
  const auto first = ShowMsgBoxAsync(nullptr, text, "提示", ZuzMsgBox_MB_YESNO | ZuzMsgBox_MB_ICONERROR);
  // Title and icon differ from the first box, yet the equal text is enough for a refusal. The
  // caller gets ZuzMsgBox_IDOK, although a yes/no box offers no such button.
  const auto second = ShowMsgBoxAsync(nullptr, text, "错误", ZuzMsgBox_MB_YESNO, Recorder());
  ASSERT_TRUE(WaitFor([&] { return !second; }));
  EXPECT_THAT(answers_, ElementsAre(ZuzMsgBox_IDOK));
  EXPECT_EQ(ShowMsgBoxDoModel_UnSafe(nullptr, text, {}, ZuzMsgBox_MB_YESNO), ZuzMsgBox_IDOK);
  ASSERT_EQ(AwaitWindow<Box>(), first);
  EXPECT_EQ(first->size(), QSize(400, 168));
  Screenshot("message-box-untitled", first->geometry());

  // The label is changed before closing, and the text first given must still be free for a new box
  // afterwards.
  first->setText("改过的文字");
  CloseAllMessageBox();
  ASSERT_TRUE(WaitFor([&] { return !first; }));
  const auto third = ShowMsgBoxAsync(nullptr, text);
  EXPECT_EQ(AwaitWindow<Box>(), third);
}

TEST_F(Dialogs, TextInputReturnsWhatWasTyped) {
  QTimer::singleShot(0, &owner_, [&] {
    const auto* dialog = AwaitWindow<CZuzTextInputDialog>();
    // Keys go to the active window, so typing has to wait for it. "End" puts the cursor behind the
    // preset "7", and "42" then makes "742".
    ASSERT_TRUE(WaitFor([&] { return dialog->isActiveWindow(); }));
    Screenshot("text-input", dialog->geometry());
    display_.PressKey("End");
    display_.Type("42");
    display_.PressKey("KP_Enter");
  });
  EXPECT_EQ(ShowTextInputDialog(nullptr, "进入教室", "课程号", "7", {360, 150}), std::pair(QString("742"), true));
}

TEST_F(Dialogs, ToastsQueueHurryAndGo) {
  std::vector<QString> shown;
  std::vector<int> waiting;
  const auto listener = Global()->ListenZuzEvent<Box::Evt_GoloableMessageBoxEvent>(
      &owner_, [&](const Box::Evt_GoloableMessageBoxEvent& event) {
        shown.push_back(event.strText);
        waiting.push_back(GetToastQueCount());
      });
  const QString lengthy(40, 'x');  // Eight seconds, unless it is hurried.
  QElapsedTimer elapsed;
  elapsed.start();
  // The repeated text is queued once, so four requests give three toasts, newest first. Two long
  // ones at eight seconds each would hold back the last toast for sixteen, so its earlier arrival
  // shows that they were cut short.
  for (const QString& text : {QString("已复制到剪贴板"), lengthy, lengthy, lengthy + "y"}) ShowToast(text);
  ASSERT_TRUE(WaitFor([&] { return shown.size() == 3; }));
  EXPECT_FALSE(elapsed.hasExpired(16'000));
  EXPECT_THAT(shown, ElementsAre(lengthy + "y", lengthy, "已复制到剪贴板"));
  EXPECT_THAT(waiting, ElementsAre(2, 1, 0));

  // The join blocks the main thread, so ShowToast must return without waiting for that thread to
  // show anything.
  std::thread([] { ShowToast("来自线程"); }).join();
  ASSERT_TRUE(WaitFor([&] { return shown.back() == "来自线程"; }));
  EXPECT_TRUE(WaitFor([] { return std::ranges::none_of(QApplication::topLevelWidgets(), &QWidget::isVisible); }));
}

TEST_F(Dialogs, ScreenSharesLeaveOutTheNativeWindowsOfToastsAndMenus) {
  const auto isLeftOut = [](QWidget& window) {
    // A count of exactly one rules out a double entry as well as none.
    return WaitFor([&] { return BaseLib::PlatformUtil::IsWindowVisiable({window.winId()}); }) &&
           std::ranges::count(BaseLib::PlatformUtil::GetExcludeWindowList(), window.winId()) == 1;
  };
  const std::unique_ptr<QMenu> menu(ZuzWidget::CreateZuzMenu(nullptr, false));
  menu->addAction("设置");
  menu->popup({100, 100});
  EXPECT_TRUE(isLeftOut(*menu));
  CShowToast toast;
  toast.show();
  EXPECT_TRUE(isLeftOut(toast));
}

TEST_F(Dialogs, ASecondClickWithinTheIntervalIsSwallowed) {
  QPushButton button("按钮");
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  ASSERT_TRUE(ShowAndWait(button));
  const auto clickAndWait = [&](int times) {
    int presses = 0;
    // The connection ends with this object, so the lambda is not called again once presses, which
    // it refers to, is gone.
    QObject counter;
    QObject::connect(&button, &QPushButton::pressed, &counter, [&] { ++presses; });
    // All are queued before the first is delivered, however slow the machine.
    for (int click = 0; click < times; ++click) Click(button);
    // Presses are counted because a swallowed click would never arrive. The last release must be
    // in as well before the caller looks at the button.
    ASSERT_TRUE(WaitFor([&] { return presses == times && !QApplication::mouseButtons(); }));
  };
  clickAndWait(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.isDown());
  button.setProperty(Zuz::QTProperty::BtnTwiceClickMinElepseTimeMs, 0);
  clickAndWait(2);
  EXPECT_EQ(clicks, 3);
}

TEST_F(Dialogs, ALoadingCoverLiesOverItsHostUntilHidden) {
  QWidget host;
  host.resize(400, 300);
  ASSERT_TRUE(ShowAndWait(host));
  const int id = LoadingWnd::ShowLoadingWnd(&host, "请稍候...", 0xFFFFFF, true);
  const QPointer bar = host.findChild<QProgressBar*>();
  LoadingWnd::SetLoadingProgress(id, 40);
  // The value 150 is neither taken nor cut down to the maximum: the bar stays at 40.
  LoadingWnd::SetLoadingProgress(id, 150);
  EXPECT_EQ(bar->value(), 40);
  // The cover leaves one pixel free at the left, right and bottom: 1 + 398 = 399 of 400 across,
  // and 299 of 300 down.
  EXPECT_TRUE(WaitFor([&] { return bar->parentWidget()->geometry() == QRect(1, 0, 398, 299); }));
  Screenshot("loading", OnScreen(host));
  LoadingWnd::HideLoadingWnd(id);
  EXPECT_TRUE(WaitFor([&] { return !bar; }));
}

}  // namespace
