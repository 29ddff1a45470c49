/*
 * Shows a message box for a page and hands the user's answer to a script function that the page
 * names. The page's JSON is checked member by member, its box number is turned into the widget's
 * button set, and the box opens asynchronously, so the call returns before there is an answer.
 * When the box ends, its result is translated back into the page's numbering and passed to the
 * callback. Pages depend on the numbers in the two enums, while the widget's constants can change
 * as long as both translations follow.
 */
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz::WebKit;
using Box = CZuzMsgBoxWidget;

namespace {

enum PageBoxType : unsigned { kOk = 0, kOkCancel = 1, kAbortRetry = 2, kYesNoCancel = 3, kYesNo = 4, kCustom = 9 };
// The non-zero answers equal the Windows values IDOK, IDCANCEL, IDRETRY, IDYES and IDNO.
enum PageAnswer : int { kNoAnswer = 0, kIdOk = 1, kIdCancel = 2, kIdRetry = 4, kIdYes = 6, kIdNo = 7 };

int ButtonSet(unsigned type) {
  switch (type) {
    case kOk:
      return Box::ZuzMsgBox_MB_OK;
    case kOkCancel:
      return Box::ZuzMsgBox_MB_OKCANCEL;
    case kYesNoCancel:
      return Box::ZuzMsgBox_MB_YESNOCANCEL;
    case kYesNo:
      return Box::ZuzMsgBox_MB_YESNO;
    case kCustom:
      return Box::ZuzMsgBox_MB_USERDEFINE;
    default:
      ZUZ_REPORT(AssertCheck, "0");
      // Type 2 has no button set of its own and is shown as yes, no and cancel. Any other unlisted
      // number goes to the widget unchanged. Both are reported first.
      return type == kAbortRetry ? Box::ZuzMsgBox_MB_YESNOCANCEL : static_cast<int>(type);
  }
}

}  // namespace

int CUIZuzWebKitControllerBase::TransformMsgBoxRetToWeb(unsigned result) {
  switch (result) {
    case Box::ZuzMsgBox_IDOK:
      return kIdOk;
    case Box::ZuzMsgBox_IDCANCEL:
      return kIdCancel;
    case Box::ZuzMsgBox_IDRETRY:
      return kIdRetry;
    case Box::ZuzMsgBox_IDYES:
      return kIdYes;
    case Box::ZuzMsgBox_IDNO:
      return kIdNo;
    case Box::ZuzMsgBox_IDBUTTON1:
    case Box::ZuzMsgBox_IDBUTTON2:
    case Box::ZuzMsgBox_IDBUTTON3:
      // Custom buttons have no number in PageAnswer, so the page receives the widget's own value.
      return static_cast<int>(result);
    default:
      ZUZ_REPORT(AssertCheck, "0");
      return kNoAnswer;
  }
}

QString CUIZuzWebKitControllerBase::JsInvoke_ShowMessageBox(const QString& param) {
  JS_PARSE(root, param);
  // The keys are views of string literals, which outlive the map.
  std::map<std::string_view, QString> texts;
  for (const char* key : {"title", "message", "type", "callback"}) {
    const std::optional<QString> text = NameOf(root[key]);
    JS_REQUIRE(text, zuzSprintfSafeFmt("Error: 必须指定一个{}参数!", key));
    JS_REQUIRE(!text->isEmpty(), zuzSprintfSafeFmt("Error: 必须指定一个有效的{}参数!", key));
    texts[key] = *text;
  }
  QStringList buttons;
  for (const char* key : {"buttonText1", "buttonText2", "buttonText3"}) {
    if (root[key].isNull()) continue;
    JS_REQUIRE(TextOf(root[key]), "参数不合法");
    buttons += TextOrEmpty(root[key]);
  }
  const Json::Value& flat = root["notRecomdButton"];
  JsInvoke_PostShowMessageBox(texts["title"], texts["message"], texts["type"], texts["callback"], buttons,
                              flat.isInt() ? flat.asInt() : 0);
  return kJsSuccess;
}

void CUIZuzWebKitControllerBase::JsInvoke_PostShowMessageBox(const QString& title, const QString& message,
                                                             const QString& type, QString callback,
                                                             const QStringList& buttons, int notRecomdButton) {
  // A type that is not a number converts to 0 and so gives a plain OK box. QStringList::value()
  // gives an empty string past the end, so fewer than three button texts are fine.
  const auto box = Zuz::UIUtil::ShowMsgBoxAsync(GetZuzRootWindow(), message, title, ButtonSet(type.toUInt()), {}, true,
                                                buttons.value(0), buttons.value(1), buttons.value(2), notRecomdButton);
  // A box calls back only for a button, but the page waits for an answer however it ends.
  connect(box, &Box::Ended, this, [this, callback = std::move(callback)](unsigned result) {
    // The controller can outlive its web view, so the view is checked when the box ends, not when
    // it opens.
    if (m_ptrWebKit) CallWebJs(callback, {QString::number(TransformMsgBoxRetToWeb(result))});
  });
}
