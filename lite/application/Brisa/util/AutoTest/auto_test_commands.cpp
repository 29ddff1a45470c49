/*
 * Carries out a test driver's commands on the running client and gives each one's reply as text.
 * HandleFunctonCmd finds the command's row in kTable, checks the number of arguments and calls the
 * row's body, so a body with a fixed count may index `a` without a test of its own. A body that
 * works on a widget builds a Lookup from the window's name, asks it for the child, and returns the
 * Lookup's error if it gets null. Other bodies fire an event for the rest of the client, or use
 * the classroom and the message boxes that the server keeps.
 */
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/util/AutoTest/auto_test_server.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/logcontroller/focus_keywords.h"

namespace Zuz::AutoTestUtil {
namespace {

using Args = QStringList;

constexpr char kCloseButtonName[] = "VykZuz_WinSysButton_CloseBtn";
constexpr int kAnyCount = -1;
constexpr int kMostKeywords = 10;
constexpr int kMoveSteps = 10;
constexpr int kMoveStepMs = 50;
// Must stay above kMoveSteps * kMoveStepMs, here 10 * 50 = 500, or the release would fall due
// before the last move.
constexpr int kReleaseMs = 550;

// A text that is no number reads as 0.
int Number(const QString& text) { return text.toInt(); }

// Every failure is also a failed assertion, so that it shows in the collector beside the driver's command.
QString Fail(const char* reply) {
  ZUZ_REPORT(FaultCheck, reply);
  return reply;
}

// Where a widget's centre is, in its own and in screen coordinates.
QPoint Centre(const QWidget& widget) { return {widget.width() / 2, widget.height() / 2}; }

// `local` is in the widget's own coordinates. The event queue takes ownership of a posted event,
// so it is allocated here and not deleted here. The null test serves PressAndMove's delayed steps,
// whose widget may be gone by then.
void PostMouse(QWidget* target, QEvent::Type type, QPoint local) {
  if (!target) return;
  QCoreApplication::postEvent(
      target, new QMouseEvent(type, local, target->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

// The widgets that a command names; `error` holds the reply when one is missing.
struct Lookup {
  QWidget* window = nullptr;
  // Set by the constructor or by the first search that fails, so a body can return it whenever a
  // search gives null.
  QString error;

  explicit Lookup(const QString& windowName) : window(CZuzAutoTestServer::FindWindowByName(windowName)) {
    if (!window) error = Fail("window name not found");
  }
  bool ok() const { return error.isEmpty(); }

  // Accepts a path of names joined by ">". After a failed window search it returns null at once,
  // and the first error stands.
  QWidget* Child(const QString& name) {
    if (!ok()) return nullptr;
    QWidget* child = CZuzAutoTestServer::FindChildByName(window, name);
    if (!child) error = Fail("child name not found");
    return child;
  }
  template <class Widget>
  Widget* Named(const QString& name, const char* missing = "child name not found") {
    if (!ok()) return nullptr;
    // Unlike Child, this takes the name literally, without ">" paths, and passes over objects of
    // that name that are of another type.
    auto* widget = window->findChild<Widget*>(name);
    if (!widget) error = Fail(missing);
    return widget;
  }
};

// An empty result means visible; callers return any other text as their reply. The widget must not
// be null. Qt's isVisible() is also false when an ancestor is hidden, but stays true for a widget
// that others cover.
QString RequireVisible(const QWidget* widget, const char* reply = "child widget not visible") {
  return widget->isVisible() ? QString() : Fail(reply);
}

// Writes `picked` only on success. An empty list fails for every index, so an unknown name answers
// "index out of range"; an index that is no number reads as 0 and takes the first candidate.
QString PickByIndex(const QList<QWidget*>& candidates, const QString& index, QWidget** picked) {
  const int at = Number(index);
  if (at < 0 || at >= candidates.size()) return Fail("index out of range");
  *picked = candidates[at];
  return {};
}

// Without ">" all descendants of that name; with it, those of the last name inside the widget the others lead to.
QList<QWidget*> Candidates(QWidget* window, const QString& path, QString& error) {
  if (!path.contains('>')) return window->findChildren<QWidget*>(path);
  // "a>b>c" gives every c below the widget that "a>b" reaches. ">c" leaves one part and searches
  // the whole window, as "c" does. ">" alone leaves no part and is an error.
  QStringList parts = path.split('>', Qt::SkipEmptyParts);
  if (parts.isEmpty()) {
    error = Fail("child name not found");
    return {};
  }
  const QString last = parts.takeLast();
  QWidget* reached = parts.isEmpty() ? window : CZuzAutoTestServer::FindChildByName(window, parts.join('>'));
  if (!reached) {
    error = Fail("child name not found");
    return {};
  }
  // No match here gives an empty list without an error; PickByIndex then turns it into a failure.
  return reached->findChildren<QWidget*>(last);
}

}  // namespace

// Nested in the server, so that the bodies can reach its private m_classRoom and m_messageBoxes.
struct CZuzAutoTestServer::Commands {
  using Body = QString (*)(CZuzAutoTestServer& server, const Args& a);
  struct Row {
    const char* name;
    int count;  // kAnyCount, or exactly this many; enterClassRoom's own check takes one or more.
    Body body;
  };

  static QString Login(CZuzAutoTestServer& server, const Args& a) {
    Evt_RequestLoginByUinAndPsw request;
    request.strUin = a[0];
    request.strPsw = a[1];
    // A listener answers by setting bHandled in this very object, so it is read only after
    // FireEvent returns; if none does, it stays false and the failure text is the reply.
    server.FireEvent(request);
    return request.bHandled ? "ok" : "LoginZoqUserByUinAndPsd failed!";
  }

  static QString ClickWidget(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    QWidget* target = nullptr;
    // The close button is asked of the root window itself, not searched by name. A window that is
    // no CZuzRootWindowWidget casts to null and answers like a missing child.
    if (find.ok() && a[1] == kCloseButtonName) {
      auto* root = qobject_cast<CZuzRootWindowWidget*>(find.window);
      target = root ? root->closeButton() : nullptr;
      if (!target) return Fail("child name not found");
    } else {
      target = find.Child(a[1]);
    }
    if (!target) return find.error;
    if (QString invisible = RequireVisible(target); !invisible.isEmpty()) return invisible;
    ClickWidgetBySendMouseEvent(target);
    return "ok";
  }

  // The index counts all widgets of that name, hidden ones too, because visibility is tested only
  // after the pick: with the first of three hidden, index 1 is still the second and index 0 is
  // refused.
  static QString ClickWithIndex(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    if (!find.ok()) return find.error;
    QString error;
    const QList<QWidget*> candidates = Candidates(find.window, a[1], error);
    if (!error.isEmpty()) return error;
    QWidget* target = nullptr;
    if (QString wrong = PickByIndex(candidates, a[2], &target); !wrong.isEmpty()) return wrong;
    if (QString invisible = RequireVisible(target); !invisible.isEmpty()) return invisible;
    ClickWidgetBySendMouseEvent(target);
    return "ok";
  }

  static QString ClickMenu(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    auto* menu = find.Named<QMenu>(a[1], "menu not found");
    if (!menu) return find.error;
    // Compares the action's object name, not the text that the menu shows, and fires the first
    // match directly, so the menu need not be open.
    for (QAction* action : menu->actions()) {
      if (action->objectName() != a[2]) continue;
      action->trigger();
      return "ok";
    }
    return Fail("can not find action");
  }

  static QString MoveMouse(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    QWidget* target = find.Child(a[1]);
    if (!target) return find.error;
    // Moves the real pointer, which takes screen coordinates. The centre is cut to whole pixels:
    // (50, 20) for a widget of 101 by 40. Visibility is not tested, so a hidden widget gives "ok"
    // too.
    QCursor::setPos(target->mapToGlobal(Centre(*target)));
    return "ok";
  }

  static QString MoveMouseWithIndex(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    if (!find.ok()) return find.error;
    QWidget* target = nullptr;
    // The name is matched literally here; the ">" paths of ClickWithIndex do not apply.
    const QString wrong = PickByIndex(find.window->findChildren<QWidget*>(a[1]), a[2], &target);
    if (!wrong.isEmpty()) return wrong;
    QCursor::setPos(target->mapToGlobal(Centre(*target)));
    return "ok";
  }

  static QString SelectCombo(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    auto* combo = find.Named<QComboBox>(a[1]);
    if (!combo) return find.error;
    // An index of -1 clears the selection, and a text that is no number selects entry 0.
    combo->setCurrentIndex(Number(a[2]));
    return "ok";
  }

  static QString TestState(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    QWidget* target = find.Child(a[1]);
    if (!target) return find.error;
    // "false" is an ordinary answer here and reports no failed assertion. Both states depend on
    // the ancestors as well: a child of a disabled widget is itself not enabled.
    if (a[2] == "visible") return target->isVisible() ? "true" : "false";
    if (a[2] == "enable") return target->isEnabled() ? "true" : "false";
    return Fail("state param error");
  }

  static QString ButtonChecked(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    QWidget* target = find.Child(a[1]);
    if (!target) return find.error;
    // Searching by name first and casting afterwards gives a widget of the wrong type its own
    // reply, and lets the name be a path.
    auto* button = qobject_cast<QAbstractButton*>(target);
    if (!button) return Fail("child name not btn");
    if (!button->isCheckable()) return Fail("child not Checkable");
    return button->isChecked() ? "true" : "false";
  }

  static QString InputLineEdit(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    auto* edit = find.Named<QLineEdit>(a[1]);
    if (!edit) return find.error;
    if (QString invisible = RequireVisible(edit); !invisible.isEmpty()) return invisible;
    // Replaces the whole text at once. Qt emits textChanged for this but not textEdited, so code
    // that listens only for typing does not run.
    edit->setText(a[2]);
    return "ok";
  }

  static QString DragSlider(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    auto* slider = find.Named<QAbstractSlider>(a[1]);
    if (!slider) return find.error;
    if (QString invisible = RequireVisible(slider); !invisible.isEmpty()) return invisible;
    // Qt keeps the position within the slider's range: 150 on a range of 0 to 100 stops at 100. No
    // press is simulated, so sliderPressed, sliderMoved and sliderReleased are not emitted by
    // this.
    slider->setSliderPosition(Number(a[2]));
    return "ok";
  }

  static QString ChangeRect(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    QWidget* target = find.Child(a[1]);
    if (!target) return find.error;
    // The order is x, y, width, height, with x and y relative to the parent for a child widget.
    // The widget's minimum and maximum sizes still limit the result.
    target->setGeometry(Number(a[2]), Number(a[3]), Number(a[4]), Number(a[5]));
    return "ok";
  }

  static QString ExitApp(CZuzAutoTestServer&, const Args&) {
    Zuz::Core::ExitApp({}, 0, {}, {});
    return "ok";
  }

  static QString EnterClassRoom(CZuzAutoTestServer& server, const Args& a) {
    if (a.isEmpty()) return Fail("param count error");
    Core::ClassRoomType type = Core::kEnterAsServerSays;
    // Without a second argument the role is left to kEnterAsServerSays. "0" means teacher and any
    // other number student; a text that is no number reads as 0 and so means teacher.
    if (a.size() > 1) type = Number(a[1]) == 0 ? Core::kEnterAsTeacher : Core::kEnterAsStudent;
    server.m_classRoom = Core::StartClassRoom(Number(a[0]), {}, type);
    return server.m_classRoom ? "ok" : "enter room failed";
  }

  static QString ExitClassRoom(CZuzAutoTestServer& server, const Args&) {
    server.m_classRoom.clear();
    return "ok";
  }

  // A click can close other boxes, and each close changes the table, so the walk is over a copy.
  static QString ClickMessageBoxes(CZuzAutoTestServer& server, const Args& a) {
    const auto open = server.m_messageBoxes;
    for (const auto& [key, box] : open) {
      // An empty filter matches every box, and the filters that are given must all match as
      // case-sensitive parts of the text: with only a[1] = "Exit", each box with "Exit" in its
      // title is clicked. The reply is "ok" even if none matches.
      if (!a[0].isEmpty() && !box.text.contains(a[0])) continue;
      if (!a[1].isEmpty() && !box.title.contains(a[1])) continue;
      if (!a[2].isEmpty() && !box.extra.contains(a[2])) continue;
      // The copied entry holds a QPointer, which reads null once its box is destroyed, so a box
      // that an earlier click deleted is skipped.
      if (box.box) box.box->DoClickButton(a[3]);
    }
    return "ok";
  }

  static QString StartPptShare(CZuzAutoTestServer& server, const Args& a) {
    Evt_RequestStartPPTFileShare request;
    request.strFilePath = a[0];
    request.nDocType = Number(a[1]);
    server.FireEvent(request);
    return request.bHandled ? "ok" : "teacherStartOfficePPTShare failed!";
  }

  static QString StartMediaShare(CZuzAutoTestServer& server, const Args& a) {
    Evt_RequestStartMediaFilePPTShare request;
    request.strFilePath = a[0];
    server.FireEvent(request);
    return request.bHandled ? "ok" : "teacherStartMediaFileShare failed!";
  }

  static QString ExitShare(CZuzAutoTestServer& server, const Args&) {
    // This event has no bHandled field, so the reply is "ok" whether or not a share was running.
    server.FireEvent(Evt_RequestExitCurrentShare());
    return "ok";
  }

  static QString LabelText(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    auto* label = find.Named<QLabel>(a[1]);
    // Gives the text as it was set, with any rich-text tags in it. A hidden label is read as well.
    return label ? label->text() : find.error;
  }

  static QString FocusKeywords(CZuzAutoTestServer&, const Args& a) {
    // Ten keywords pass and eleven are refused. The arguments themselves are the list, which is
    // why the row sets no count.
    if (a.size() > kMostKeywords) return "keyword too much";
    return BaseLib::Debug::SetFocusLogKeyword(a) ? "ok" : "already set";
  }

  static QString VerifyKeywords(CZuzAutoTestServer&, const Args&) { return BaseLib::Debug::VerifyFocusLogKeyword(); }

  static QString Resize(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    if (!find.ok()) return find.error;
    if (find.window->isMaximized()) find.window->showNormal();
    // The arguments are added to the current size, not set as the new one: a[1] = "-100" takes a
    // window 1200 wide to 1100.
    find.window->resize(find.window->width() + Number(a[1]), find.window->height() + Number(a[2]));
    return "ok";
  }

  static QString ShowNormal(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    if (!find.ok()) return find.error;
    // Leaves the minimized and full-screen states as well as the maximized one, and shows a window
    // that was hidden.
    find.window->showNormal();
    return "ok";
  }

  // The press now, ten moves 50 ms apart, and the release after 550 ms; the reply goes before the first move.
  static QString PressAndMove(CZuzAutoTestServer& server, const Args& a) {
    Lookup find(a[0]);
    // An empty child name means the window itself. If the window was not found, both branches give
    // null and find.error is the reply.
    QWidget* target = a[1].isEmpty() ? find.window : find.Child(a[1]);
    if (!target) return find.error;
    if (QString invisible = RequireVisible(target, "child name not visible"); !invisible.isEmpty()) return invisible;
    const QPoint from(Number(a[2]), Number(a[3]));
    const QPoint to(Number(a[4]), Number(a[5]));
    ZUZ_INFO("[AutoTest] MousePressAndMoveTo ({}) :  pt:{},{} -> pt:{},{}", target->objectName(), from.x(), from.y(),
             to.x(), to.y());
    PostMouse(target, QEvent::MouseButtonPress, from);
    // Whole-number division drops the rest: from (0, 0) to (105, 9) the step is (10, 0) and the
    // last move is at (100, 0). The release uses `to` itself, so the drag still ends at (105, 9).
    const QPoint step((to.x() - from.x()) / kMoveSteps, (to.y() - from.y()) / kMoveSteps);
    // The steps run up to 550 ms later, when the widget may have been destroyed; the guard then
    // reads null and PostMouse does nothing.
    const QPointer<QWidget> guarded = target;
    for (int j = 1; j <= kMoveSteps; ++j) {
      BaseLib::Base::PostDelayInMainThread(
          &server, kMoveStepMs * j, [guarded, at = from + step * j] { PostMouse(guarded, QEvent::MouseMove, at); });
    }
    BaseLib::Base::PostDelayInMainThread(&server, kReleaseMs,
                                         [guarded, to] { PostMouse(guarded, QEvent::MouseButtonRelease, to); });
    return "ok";
  }

  // Starts the script, whose outcome the port does not wait for.
  static QString RunJavaScript(CZuzAutoTestServer&, const Args& a) {
    Lookup find(a[0]);
    // A null name makes findChild match by type alone, so the driver names just the window and
    // gets the first web widget found in it.
    auto* web = find.Named<CZuzCefWidget>(QString());
    if (!web) return find.error;
    if (QString invisible = RequireVisible(web, "child name not visible"); !invisible.isEmpty()) return invisible;
    web->RunJavaScriptCode(a[1]);
    return "not handled";
  }

  // The names are what drivers send and are compared exactly, case included, so correcting a
  // spelling such as "SlectComboboxWidget" would break the drivers that use it. The table stands
  // below the bodies because its initializer can use only members declared before it.
  static constexpr Row kTable[] = {
      {"LoginZoqUserByUinAndPsd", 2, Login},
      {"ClickWidget", 2, ClickWidget},
      {"clickWidgetWithIndex", 3, ClickWithIndex},
      {"ClickMenu", 3, ClickMenu},
      {"MoveMouseToWidget", 2, MoveMouse},
      {"MoveMouseToWidgetWithIndex", 3, MoveMouseWithIndex},
      {"SlectComboboxWidget", 3, SelectCombo},
      {"TestWidgetState", 3, TestState},
      {"testButtonCheckedState", 2, ButtonChecked},
      {"inputLineEdit", 3, InputLineEdit},
      {"dragSlider", 3, DragSlider},
      {"ChangeWidgetRect", 6, ChangeRect},
      {"ExitApp", kAnyCount, ExitApp},
      {"enterClassRoom", kAnyCount, EnterClassRoom},
      {"exitClassRoom", kAnyCount, ExitClassRoom},
      {"clickMsgBox", 4, ClickMessageBoxes},
      {"teacherStartOfficePPTShare", 2, StartPptShare},
      {"teacherStartMediaFileShare", 1, StartMediaShare},
      {"teacherExitCurrentShare", kAnyCount, ExitShare},
      {"getLabelText", 2, LabelText},
      {"focusLogKeyWord", kAnyCount, FocusKeywords},
      {"verifyLogKeyWord", kAnyCount, VerifyKeywords},
      {"ResizeWidget", 3, Resize},
      {"ShowNormalWindow", 1, ShowNormal},
      {"MousePressAndMoveTo", 6, PressAndMove},
      {"RunJavaScript", 2, RunJavaScript},
  };
};

// The count is checked before the body runs: "ClickWidget" with three arguments answers "param
// count error" and clicks nothing. An unknown name answers "not handled" without a failed
// assertion.
QString CZuzAutoTestServer::HandleFunctonCmd(const QString& command, const QStringList& arguments) {
  for (const Commands::Row& row : Commands::kTable) {
    if (command != QLatin1String(row.name)) continue;
    if (row.count != kAnyCount && arguments.size() != row.count) return Fail("param count error");
    return row.body(*this, arguments);
  }
  return "not handled";
}

}  // namespace Zuz::AutoTestUtil
