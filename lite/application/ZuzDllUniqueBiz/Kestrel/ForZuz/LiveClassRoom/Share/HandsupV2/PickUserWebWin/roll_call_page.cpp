/*
 * Loads the roll-call page into a web window, forwards classroom events to it and answers its
 * calls. Creating the host frame builds the address from the derived class's format, starts the
 * listeners and lets the derived class set its closing rule. Just before the first show, the
 * reload button joins the title area and the window is excluded from screen capture. Calls from
 * the page arrive in OnWebJsCall, and the business information travels back through a page
 * function that the page itself names.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/PickUserWebWin/roll_call_page.h"

#include <json/reader.h>
#include <json/writer.h>

#include <QToolButton>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace {

// The application's click filter drops a second click on the reload button within this time.
constexpr int kReloadClickGapMs = 3000;

// Each replacement takes the first "{}" still left, so the format must hold two, the term id's
// before the app id's: with 12 and 34, "term_id={}&appid={}" becomes "term_id=12&appid=34".
QString FillPath(const char* format, unsigned termId, int appId) {
  QString path = QString::fromLatin1(format);
  path.replace(path.indexOf("{}"), 2, QString::number(termId));
  path.replace(path.indexOf("{}"), 2, QString::number(static_cast<unsigned>(appId)));
  return path;
}

// The page's view of a state change: [{"uin": "...", "state": n}, ...] in the event's order.
QString StatesForPage(const IHandsUpV2CoreController::Evt_ZuzUserHandsUpV2StateChange& event) {
  // Starting as an array makes an event without changes arrive as [] and not as null.
  Json::Value states(Json::arrayValue);
  for (const auto& change : event.changes) {
    Json::Value entry;
    entry["uin"] = change.uin.toStdString();
    entry["state"] = static_cast<int>(change.state);
    states.append(entry);
  }
  return Zuz::WebKit::JsonText(states);
}

}  // namespace

void CHandsupV2RollCallPage::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(RequireCheck, root, "GetZuzRootWindow()")) return;
  CUIZuzWebKitControllerBase::OnHostFrameCreatedButChildFrameMaybeNotCreated();
  // The teacher reloads with the reload button; the page is not reloaded by itself.
  PutUrl(Zuz::CourseSiteUrl(FillPath(PagePathFormat(), GetTermID(), Zuz::Core::GetBizVideoRoomAppid(this))), false,
         false, true, false, false);

  using StateChange = IHandsUpV2CoreController::Evt_ZuzUserHandsUpV2StateChange;
  Listen<StateChange>([this](const StateChange& event) { CallWebJs("OnZuzStuHandUpState", {StatesForPage(event)}); });
  using ClassState = IUIClassRoomController::Evt_ClassStatePush;
  Listen<ClassState>([this](const ClassState& event) {
    // Zero means that the class has no teacher now. When a teacher comes back, this listener does
    // not show the window again.
    if (event.uNewTeacherUin != 0) return;
    if (QWidget* frame = Frame(); ZUZ_CHECK_AS(SafePointerCheck, frame, "GetHostControl()")) frame->hide();
  });
  root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle, 0);
  SetUpClosing(*root);
}

void CHandsupV2RollCallPage::OnHostFrameWillFirstShow(QWidget* host) {
  CUIZuzWebKitControllerBase::OnHostFrameWillFirstShow(host);
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(RequireCheck, root, "GetZuzRootWindow()")) return;
  auto* reload = new QToolButton;
  reload->setObjectName("VykZuz_Sys_WinReloadBtn ZuzRefreshToolBtn");
  reload->setToolTip("刷新");
  reload->setProperty("BtnTwiceClickMinElepseTimeMs", kReloadClickGapMs);
  if (ZUZ_CHECK_AS(SafePointerCheck, root->titleRightLayout(), "GetZuzRootWindow()->m_RightTitleAreaExtLayout")) {
    root->titleRightLayout()->insertWidget(0, reload);
  } else {
    // The button has no parent until a layout takes it, so it must be freed here. The deferred
    // deletion keeps it valid for the connect below.
    reload->deleteLater();
  }
  ZUZ_CHECK_AS(FaultCheck, connect(reload, &QToolButton::clicked, this, [this] { ReloadPage(false); }), "connection");
  // A shared screen does not show the teacher's list of students.
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, root, true);
}

bool CHandsupV2RollCallPage::OnWebJsCall(const QString& name, const QString& args, QString& answer) {
  if (name == "ZuzGetBusinessInfo") answer = JsInvoke_ZuzGetTarnTeaBusinessInfo(args);
  // The call counts as handled even for an unknown name, whose answer is left untouched.
  return true;
}

QString CHandsupV2RollCallPage::JsInvoke_ZuzGetTarnTeaBusinessInfo(const QString& param) {
  Json::Value root;
  Json::Reader().parse(param.toStdString(), root);
  if (root.isNull()) {
    ZUZ_CHECK_AS(RequireCheck, false, "!root.isNull()");
    ZUZ_CHECK_AS(AssertCheck, false, "bPass");
    return Zuz::WebKit::JsError("Error: Json解析失败!");
  }
  // The object test comes first because jsoncpp allows lookup by name only on an object or null. A
  // missing callback reads as null and so fails the string test.
  if (!root.isObject() || !root["callback"].isString())
    return Zuz::WebKit::JsError("JsInvoke_ZuzGetTarnTeaBusinessInfo no string callback param");
  auto* classroom = TryFindController<IUIClassRoomController>();
  // Without a classroom controller the page function is still called, with an empty string, so the
  // page is not left waiting.
  const QString info = classroom ? classroom->GetTeacherBusinessInfo() : QString();
  CallWebJs(QString::fromStdString(root["callback"].asString()), 1, &info);
  return Zuz::WebKit::kJsSuccess;
}

void CHandsupV2RollCallPage::ShowCentred() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(RequireCheck, root, "GetZuzRootWindow()")) return;
  // Restoring a minimised or maximised window comes first, so that the centring works on its
  // normal size.
  root->showNormal();
  root->MoveRootWinToScreenCenter();
  root->raise();
}
