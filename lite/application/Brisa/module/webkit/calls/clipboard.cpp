// The page gets no call when the clipboard holds nothing of the kind it asked for.

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>

#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz::WebKit;

namespace {

constexpr char kStrPngBase64Header[] = "data:image/png;base64,";

const QClipboard* Clipboard() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) ZUZ_WARN("打开粘贴板失败");
  return clipboard;
}

// Empty when the picture cannot be encoded.
QString DataUrl(const QImage& image) {
  for (const char* format : {"PNG", "GIF"}) {
    QBuffer buffer;
    if (image.save(&buffer, format)) return kStrPngBase64Header + buffer.data().toBase64();
  }
  ZUZ_INFO("web获取粘贴板图片，粘贴板图片格式错误");
  return {};
}

}  // namespace

QString CUIZuzWebKitControllerBase::JsInvoke_GetClipboardText(const QString& param) {
  JS_PARSE(root, param, kStrictParse);
  JS_REQUIRE(HasText(root, "callback"), "Error: 必须指定一个callback参数!");
  const QString callback = TextOrEmpty(root["callback"]);
  JS_REQUIRE(!callback.isEmpty(), "Error: 必须指定一个不为空的callback参数!");
  const auto read = [this, callback] {
    const QClipboard* clipboard = Clipboard();
    if (!clipboard) return;
    const QString text = clipboard->text();
    if (text.isEmpty()) return ZUZ_INFO("web获取粘贴板文字，粘贴板没有文字");
    CallWebJs(callback, {text});
  };
  BaseLib::Base::PostDelayInMainThread(this, 0, read, "JsInvoke_GetClipboardText");
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_GetClipBoardBitmap(const QString& param) {
  JS_PARSE(root, param);
  JS_REQUIRE(HasText(root, "callback"), "Error: 必须指定一个callback参数!");
  const QString callback = TextOrEmpty(root["callback"]);
  JS_REQUIRE(!callback.isEmpty(), "Error: 必须指定一个不为空的callback参数!");
  const QClipboard* clipboard = Clipboard();
  const QImage image = clipboard ? clipboard->image() : QImage();
  if (!image.isNull()) {
    RunInPool(this, "JsInvoke_GetClipBoardBitmap", [=, this] {
      return [=, this, url = DataUrl(image)] {
        if (!url.isEmpty()) CallWebJs(callback, {url});
      };
    });
  } else if (clipboard) {
    ZUZ_INFO("web获取粘贴板图片，粘贴板没有图片");
  }
  return JsResult({});
}
