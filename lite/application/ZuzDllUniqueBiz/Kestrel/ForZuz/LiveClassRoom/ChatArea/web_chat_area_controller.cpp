/*
 * Shows the class chat as a web page and carries calls both ways between that page and the native
 * code. Native callers name a JavaScript function, which is run in the page with text arguments;
 * an empty name means there is nothing to call. The page's own calls arrive in OnWebJsCall, which
 * serves the member menu and the screen capture and leaves other names to the base class. The text
 * answer to the page tells only whether a request was accepted, so a picture follows later through
 * the callback that the page named.
 */
#include <json/json.h>

#include <QCursor>
#include <QJsonDocument>
#include <QJsonObject>

#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/chat_area.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/member_context_menu.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/system/settings.h"

namespace {

// The page takes the term id in place of "{}". The page sends the class's messages itself, through the bridge.
QString ChatPageUrl(unsigned termId) {
  // A configured address wins over the fallback. For term 42 "term_id={}" becomes "term_id=42"; an
  // address without "{}" is used as it stands.
  const QString fallback = Zuz::CourseSiteUrl("/webcourse/chatArea.html?term_id={}");
  QString url = QString::fromStdString(platform::system::SettingString("chat_page_url", fallback.toStdString()));
  return url.replace("{}", QString::number(termId));
}

}  // namespace

// The chat beside the classroom's video. Main thread.
class CUIWebChatAreaController : public CUIZuzWebKitControllerBase, public IUIWebChatAreaController {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    CUIZuzWebKitControllerBase::OnHostFrameCreatedButChildFrameMaybeNotCreated();
    PutUrl(ChatPageUrl(GetTermID()));
  }

  void CallChatWebJs(const QString& function, const QStringList& args) override {
    if (function.isEmpty()) return;
    CallWebJs(function, QVector<QString>(args.begin(), args.end()));
  }

  void SendPrivateMessage(const QString& function, quint64 uin) override {
    if (uin == 0 || function.isEmpty()) return;
    // The uin goes as text because a JavaScript number is exact only up to 2^53: 9007199254740993
    // would arrive as 9007199254740992.
    const QJsonObject member{{"uin", QString::number(uin)}};
    CallWebJs(function, {QString::fromUtf8(QJsonDocument(member).toJson(QJsonDocument::Compact))});
  }

  void ViewStudentDetails(const QString& function) override {
    if (!function.isEmpty()) CallWebJs(function);
  }

  // For the two names served here the result is true even when the answer holds an error text.
  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override {
    if (name == kPopupMemberContextMenu) {
      answer = PopupMemberContextMenu(args);
    } else if (name == kCaptureScreen) {
      answer = CaptureScreen(args);
    } else {
      return CUIZuzWebKitControllerBase::OnWebJsCall(name, args, answer);
    }
    return true;
  }

 private:
  static constexpr char kPopupMemberContextMenu[] = "PopupMemberContextMenu";
  static constexpr char kCaptureScreen[] = "CaptureScreen";

  // {"callback"}: the page's function, called with the picture's Base64 JPEG text and "JPG" once the user took one.
  QString CaptureScreen(const QString& args);

  // The page asks for a member's menu where the pointer is: {"uin", "role", "uinType", "loginType", "sex",
  // "label": [ids], "nickname", "remark", "more_info": {...}, "btnList": [{"id", "text", "callback"}]}.
  QString PopupMemberContextMenu(const QString& args);
};

QString CUIWebChatAreaController::PopupMemberContextMenu(const QString& args) {
  using namespace Zuz::WebKit;
  JS_PARSE(member, args);
  // Pages give the uin as a number or as its decimal text.
  bool isNumber = false;
  // Text such as "12a", or a number beyond 64 bits, leaves isNumber false. "0" parses well, so it
  // needs its own test below.
  const qulonglong uin = TextOrEmpty(member["uin"]).toULongLong(&isNumber);
  JS_REQUIRE(isNumber && uin != 0, "Error: 必须指定一个有效的uin参数!");
  std::vector<int> labels;
  // A label that is missing or not an array counts as an empty list. The conditional yields a
  // temporary value, which the range-for keeps alive for the whole loop.
  for (const Json::Value& label : member["label"].isArray() ? member["label"] : Json::Value(Json::arrayValue)) {
    if (const auto id = IntOf(label)) labels.push_back(*id);
  }
  QVector<MemberContextMenuCustomType> items;
  for (const Json::Value& button : member["btnList"].isArray() ? member["btnList"] : Json::Value(Json::arrayValue)) {
    MemberContextMenuCustomType item{TextOrEmpty(button["text"]), TextOrEmpty(button["id"]),
                                     TextOrEmpty(button["callback"])};
    // A button needs its text, id and callback; an incomplete one is dropped and the others stay.
    if (!item.text.isEmpty() && !item.id.isEmpty() && !item.callback.isEmpty()) items.push_back(std::move(item));
  }
  const Json::Value& more = member["more_info"];
  // An object is passed on as JSON text, so the page may send either an object or a ready string.
  const QString extra = more.isObject() ? JsonText(more) : StringOf(more);

  auto* menu = TryFindController<IMemberContextMenuCoreController>();
  if (!ZUZ_CHECK_AS(SafePointerCheck, menu, "IMemberContextMenuCoreController"))
    return JsError("no member menu in this class");
  // Only the uin is required: numbers that are missing or unreadable go as 0.
  menu->ShowContextMenu(this, QCursor::pos(), uin, IntOf(member["role"]).value_or(0),
                        IntOf(member["uinType"]).value_or(0), IntOf(member["loginType"]).value_or(0),
                        IntOf(member["sex"]).value_or(0), labels, TextOrEmpty(member["nickname"]),
                        TextOrEmpty(member["remark"]), extra, items);
  return kJsSuccess;
}

QString CUIWebChatAreaController::CaptureScreen(const QString& args) {
  using namespace Zuz::WebKit;
  JS_PARSE(request, args);
  const QString callback = TextOrEmpty(request["callback"]);
  JS_REQUIRE(!callback.isEmpty(), "Error: 必须指定一个不为空串的callback参数!");
  // The picture comes after this method has returned, so the lambda holds its own copy of the
  // callback's name.
  Zuz::Misc::CaptureScreen({this, [this, callback](const QString& picture, const QString& format) {
                              CallWebJs(callback, {picture, format});
                            }});
  return kJsSuccess;
}

ZUZ_REGISTER_CONTROLLER(CUIWebChatAreaController, IUIWebChatAreaController);
