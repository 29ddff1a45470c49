// Windows and addresses that a page opens, and calls from one page to another.

#include <QRegularExpression>
#include <QUrl>

#include "lite/application/Brisa/interfaces/web_window.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/misc/encode.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/login_keys.h"

using namespace Zuz::WebKit;

namespace {

constexpr const char* kTextKeys[] = {"title", "titleBarColor", "backgroundColor", "titleColor", "linkTitleUrl"};
constexpr const char* kNumberKeys[] = {"width", "height", "top", "left", "miniWidth", "miniHeight"};
// A flag takes effect in the window only if the window controller's own kFlagKeys lists it too.
// noParent and windowModal are missing there because CreatePageWindow uses them up while making
// the window.
constexpr const char* kFlagKeys[] = {
    "linkTitle",     "centerParent",   "noParent",       "fixPosition", "hideIfLoseFocus", "topmost",    "centerTitle",
    "hideTitleBar",  "highTitle",      "showMaxBtn",     "showMinBtn",  "showCloseBtn",    "hidden",     "showIcon",
    "showColorIcon", "showRefreshBtn", "sizeChangeable", "maximize",    "enableJsDialog",  "windowModal"};

// Copies the members that are given. False if one is of a type that cannot be read.
template <class Value>
bool ReadOptions(const Json::Value& root, std::span<const char* const> keys,
                 std::optional<Value> (*read)(const Json::Value&), std::map<QString, Value>& options) {
  for (const char* key : keys) {
    // A missing member reads as null, so an explicit null also counts as not given and the key
    // stays out of the map. Callers can thus tell "not given" from false or 0.
    if (root[key].isNull()) continue;
    const std::optional<Value> value = read(root[key]);
    if (!value) return false;
    options[key] = *value;
  }
  return true;
}

// Numbers out of range are clamped, while a value that is not a number makes ReadOptions fail and
// the whole call is refused.
std::optional<int> PixelsOf(const Json::Value& value) {
  const std::optional<int> pixels = IntOf(value);
  return pixels ? std::optional(ClampToScreenRange(*pixels)) : std::nullopt;
}

// Numbers serve as flags too: 0 is false and anything else is true. A text such as "true" is not
// accepted.
std::optional<bool> FlagOf(const Json::Value& value) {
  return value.isBool() || value.isNumeric() ? std::optional(value.asBool()) : std::nullopt;
}

bool IsSet(const std::map<QString, bool>& flags, const char* key) { return flags.contains(key) && flags.at(key); }

bool IsTeacherFacePage(const QString& url) {
  // The site must come after at least one character, such as a scheme, for the address to match.
  const auto isOn = [&](const QString& site) { return url.indexOf(site + "/teacher/face.html") > 0; };
  return isOn(Zuz::Hosts::TutoringSite()) || isOn(Zuz::Hosts::CourseSite());
}

// Nothing unless the address is an invitation to a group; 0 for one that names no course.
std::optional<unsigned> InvitedCourse(const QString& url) {
  const QString marker = "&param=";
  const int start = url.indexOf(marker);
  if (!url.contains("subcmd=VisitPublicGroupEx") || start <= 0) return std::nullopt;
  // Takes the text up to the next '&', so "&param=3132&x=1" gives "3132".
  const QString digits = url.mid(start + marker.size()).section('&', 0, 0);
  const QString invitation = QString::fromUtf8(Util::Encode::Decode16(digits.toLatin1()).constData());
  // The keys are tried in this order and the first one found decides, even if no number follows
  // it.
  for (const QString key : {R"(CourseId\":)", R"(groupUin":)"}) {
    const int at = invitation.indexOf(key);
    if (at < 0) continue;
    // Skips the quotes and backslashes of nested JSON before the digits: after the first key, the
    // text \"123\" still gives 123.
    static const QRegularExpression kNumber(R"(^[\s"\\]*(\d+))");
    // With no digits, or a number too large for unsigned, toUInt() gives 0, which the caller
    // refuses as no course.
    return kNumber.match(invitation.mid(at + key.size())).captured(1).toUInt();
  }
  return 0;
}

}  // namespace

QString CUIZuzWebKitControllerBase::JsInvoke_ShowWebPage(const QString& param) {
  // The parameter is logged before it is parsed, so that malformed calls leave a trace too, and
  // login keys in it are masked first.
  ZUZ_LOG("[web]", "JsInvoke_ShowWebPage {}", BaseLib::PlatformUtil::MaskLoginKeys(param));
  JS_REQUIRE(GetHostControl(), "Error: 页面已被销毁");
  JS_PARSE(root, param, {.null = "json 解析失败"});
  const std::optional<QString> id = NameOf(root["id"]);
  JS_REQUIRE(id, "必须指定一个string类型id参数!");
  JS_REQUIRE(!id->isEmpty(), "必须指定一个有效的id参数!");
  const std::optional<QString> url = NameOf(root["url"]);
  JS_REQUIRE(url && !url->isEmpty(), "必须指定一个url参数!");
  JS_REQUIRE(root["width"].isInt(), "必须指定一个int类型width参数!");
  JS_REQUIRE(root["height"].isInt(), "必须指定一个height参数!");

  // These two were checked above and are not in kTextKeys, so ReadOptions does not touch them.
  std::map<QString, QString> texts{{"id", *id}, {"url", *url}};
  std::map<QString, int> numbers;
  std::map<QString, bool> flags;
  const bool readable = ReadOptions(root, kTextKeys, TextOf, texts) &&
                        ReadOptions(root, kNumberKeys, PixelsOf, numbers) &&
                        ReadOptions(root, kFlagKeys, FlagOf, flags);
  JS_REQUIRE(readable, "参数不合法");
  return JsInvoke_ShowWebPage(texts, numbers, flags) ? kJsSuccess : JsError("create web page window failed");
}

// Shows the window that belongs to the id, creating it if there is none yet. Later calls with the
// same id reuse that window and hand it the new properties. The maps are changed on the way: left
// and top become screen positions.
bool CUIZuzWebKitControllerBase::JsInvoke_ShowWebPage(std::map<QString, QString>& mapPropString,
                                                      std::map<QString, int>& mapPropInt,
                                                      std::map<QString, bool>& mapPropBool) {
  const QWidget* window = GetHostControlRootWnd();
  const QPoint origin = window ? window->geometry().topLeft() : QPoint();
  // The page gives positions relative to its own window, and operator[] makes a missing one 0.
  // With the window at (300, 200), a left of 50 and no top gives (350, 200).
  mapPropInt["left"] += origin.x();
  mapPropInt["top"] += origin.y();

  QString name;
  Native_GetWebWndName(mapPropString["id"], name);
  if (!TryFindController<IUIWebWndController>(name)) {
    // A hidden teacher face page is reported as shown without making a window. If its window
    // already exists, the call goes on as usual.
    if (IsTeacherFacePage(mapPropString["url"]) && IsSet(mapPropBool, "hidden")) return true;
    // The creation callback is not given the id, so it is left in this member. It must be set
    // before CreatePageWindow, or the new window is registered under another name and the lookup
    // below misses it.
    m_strCreatingWebPageId = mapPropString["id"];
    CreatePageWindow(mapPropString, mapPropBool);
  }
  auto* pWebWndController = TryFindController<IUIWebWndController>(name);
  if (!ZUZ_ASSERT(pWebWndController)) return false;

  QVariantMap properties;
  for (const auto& [key, value] : mapPropBool) properties[key] = value;
  for (const auto& [key, value] : mapPropInt) properties[key] = value;
  for (const auto& [key, value] : mapPropString) properties[key] = value;
  pWebWndController->ShowWebPage(properties);
  return true;
}

void CUIZuzWebKitControllerBase::CreatePageWindow(const std::map<QString, QString>& texts,
                                                  const std::map<QString, bool>& flags) {
  const bool untitled = !texts.contains("title") || texts.at("title").isEmpty();
  // A flag given by the page wins, even when false. Without one, the title bar is dropped only for
  // an untitled page in a D12 class.
  const bool hideTitleBar = flags.contains("hideTitleBar") ? flags.at("hideTitleBar") : IsForD12Class() && untitled;
  // highTitle selects the description with a title even when the bar is to be hidden; the style
  // set below still hides it.
  const char* description =
      hideTitleBar && !IsSet(flags, "highTitle") ? IUIWebWndController::xtmlNoTitle : IUIWebWndController::xtml;
  QWidget* created = nullptr;
  Zuz::Core::CreateGFObjectInContext(
      GetContextID(), description, &created, IsSet(flags, "noParent") ? nullptr : GetHostControlRootWnd(),
      std::bind_front(&CUIZuzWebKitControllerBase::Native_BeforeWebWndCreateCallBack, this));
  auto* rootwnd = qobject_cast<CZuzRootWindowWidget*>(created);
  if (!ZUZ_ASSERT(rootwnd)) return;
  // Set before the window is shown, because Qt does not apply a new modality to a visible window
  // until it is hidden and shown again. A later call for the same id does not come through here,
  // so it cannot change the modality.
  if (IsSet(flags, "windowModal")) rootwnd->setWindowModality(Qt::WindowModal);
  if (hideTitleBar) rootwnd->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
  if (IsSet(flags, "hideIfLoseFocus")) rootwnd->SetAutoHidePopup(true);
}

// Showing, hiding and the creation callback all build the name here, which is how they find the
// same window: "help" becomes "web_page_help".
void CUIZuzWebKitControllerBase::Native_GetWebWndName(const QString& id, QString& name) { name = "web_page_" + id; }

void CUIZuzWebKitControllerBase::Native_BeforeWebWndCreateCallBack(CCoreControllerBase*, const QString&,
                                                                   QString& name) {
  Native_GetWebWndName(m_strCreatingWebPageId, name);
}

QString CUIZuzWebKitControllerBase::JsInvoke_HideWebPage(const QString& param) {
  JS_PARSE(root, param, kNullIsMalformed);
  const std::optional<QString> id = NameOf(root["id"]);
  JS_REQUIRE(id, "必须指定一个id参数!");
  JS_REQUIRE(!id->isEmpty(), "必须指定一个不为空的id参数!");
  // Required, with no default: 0 hides the window so that it can be shown again, any other number
  // closes it.
  const std::optional<int> close = IntOf(root["close"]);
  JS_REQUIRE(close, "参数不合法");
  QString name;
  Native_GetWebWndName(*id, name);
  // A page window that is not there is no error for the caller, who still gets success.
  if (auto* window = FindController<IUIWebWndController>(name)) window->Hide(*close != 0);
  return kJsSuccess;
}

// Passes a call to whichever page knows the function. This controller does not know the receiver:
// it fires an event, and a listener that takes the call sets bHandled.
QString CUIZuzWebKitControllerBase::JsInvoke_CallWebPageFunction(const QString& param) {
  JS_PARSE(root, param, kNullIsMalformed);
  const std::optional<QString> function = NameOf(root["functionName"]);
  JS_REQUIRE(function, "必须指定一个functionName参数!");
  JS_REQUIRE(!function->isEmpty(), "必须指定一个有效的functionName参数!");
  const std::optional<QString> argument = NameOf(root["callParam"]);
  JS_REQUIRE(argument, "Error: 必须指定一个callParam参数!");
  Evt_ZuzCallWebPageFunction event;
  event.strFunctionName = *function;
  event.strCallParam = *argument;
  event.pSender = this;
  FireEvent(event);
  // Read straight after FireEvent from an event on the stack, so a listener has to answer before
  // that call returns.
  return event.bHandled ? kJsSuccess : JsError("no web page handle this function!");
}

QString CUIZuzWebKitControllerBase::JsInvoke_OpenUrl(const QString& param) {
  JS_PARSE(root, param);
  JS_REQUIRE(root.isMember("url"), "必须指定一个有效的url参数!");
  JS_REQUIRE(root["url"].isString(), "必须指定一个类型为string的url参数!");
  const QString url = StringOf(root["url"]);
  JS_REQUIRE(!url.isEmpty(), "必须指定一个有效的url参数!");
  if (const std::optional<unsigned> course = InvitedCourse(url)) {
    const unsigned dwCourseID = *course;
    // An invitation without a usable course number is refused here, before any class or address is
    // opened.
    JS_REQUIRE(dwCourseID > 0, "course id <= 0");
    Zuz::Core::StartClassRoom(static_cast<int>(dwCourseID), {});
  }
  Zuz::Misc::OpenUrlRaw(QUrl(url));
  return kJsSuccess;
}
