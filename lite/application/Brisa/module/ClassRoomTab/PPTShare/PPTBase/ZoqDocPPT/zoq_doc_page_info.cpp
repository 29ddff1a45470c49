/*
 * Takes in what the web page sends to the program and turns it into PptInfo. A script call reaches
 * OnWebKitJSInvoke, is sorted by name in OnWebKitJSInvoke_Internal, and its answer goes back
 * through the result reference. ParsePptInfo does more than parse: it also publishes the clip
 * rectangle and asks for margins, before its caller has judged the page count. The first accepted
 * report has the page-change script injected, and that script sends its later reports along the
 * same path.
 */
#include <json/reader.h>

#include <QRectF>
#include <memory>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ZoqDocPPT/zoq_doc_page_logic.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace {

// The clip rectangle is given in ten-thousandths of the window.
constexpr double kClipUnits = 10000.0;
// A PDF page that stands this far right of the window's edge leaves room for the viewer's sidebar, which the
// whiteboard must not cover.
constexpr double kSidebarShownX = 150.0;
constexpr int kSidebarWidth = 200;

// Gives a null value when the text does not parse, so callers test isObject() on the result before
// they look up members. The reader works on raw pointers into bytes, which therefore has to
// outlive the parse.
Json::Value Parse(const QString& text) {
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const QByteArray bytes = text.toUtf8();
  Json::Value root;
  std::string errors;
  if (!reader->parse(bytes.constData(), bytes.constData() + bytes.size(), &root, &errors)) return Json::nullValue;
  return root;
}

// A missing member, a number written as a string and a parent that is no object all count as 0.
// The object test comes first because JsonCpp does not allow a lookup by name in, say, an array or
// a string.
double Number(const Json::Value& object, const char* key) {
  if (!object.isObject()) return 0.0;
  const Json::Value& value = object[key];
  return value.isNumeric() ? value.asDouble() : 0.0;
}

}  // namespace

CZoqDocPPTWebPageLogic::PptInfo CZoqDocPPTWebPageLogic::ParsePptInfo(const QString& json) {
  using Zuz::WebKit::IntOf;
  const Json::Value root = Parse(json);
  // Valid JSON that is an array or a plain value ends here too. The empty result has totalPage 0,
  // which OnWebKitJSInvoke_Internal refuses.
  if (!root.isObject()) {
    PublishClipRect({});
    ZUZ_INFO("ParsePptInfo failed,pptInfo:{}", json);
    return {};
  }
  m_strPptInfoJson = json;

  PptInfo info;
  info.title = Zuz::WebKit::StringOf(root["pptInfo_title"]);
  info.scale = Zuz::WebKit::StringOf(root["ppt_scale"]);
  // A negative count is no count.
  info.totalPage = std::max(IntOf(root["pptInfo_totalPage"]).value_or(0), 0);
  // The page counts from 0 and PptInfo from 1: of 10 pages, a reported 4 becomes 5, and a reported
  // 12 is held at 10. With no pages the result is 0. The sum is unsigned because adding 1 to the
  // largest int would overflow.
  const int shown = IntOf(root["pptInfo_currentPage"]).value_or(0);
  const unsigned current = static_cast<unsigned>(shown) + 1;
  info.currentPage = current > static_cast<unsigned>(info.totalPage) ? info.totalPage : static_cast<int>(current);

  // The reports of the slide scripts carry no viewRect, so they leave the clip rectangle and the
  // margins as they are.
  const Json::Value& view = root["viewRect"];
  if (!view.isNull()) {
    const double x = Number(view, "x");
    const Json::Value& window = root["winRect"];
    const int width = static_cast<int>(Number(window, "width"));
    const int height = static_cast<int>(Number(window, "height"));
    // A missing or zero window size would divide by zero, so the clip is cleared instead. In a
    // window 1600 wide, an x of 200 becomes 200 * 10000 / 1600 = 1250.
    if (!window.isNull() && width > 0 && height > 0) {
      PublishClipRect(QRectF(x * kClipUnits / width, Number(view, "y") * kClipUnits / height,
                             Number(view, "width") * kClipUnits / width, Number(view, "height") * kClipUnits / height));
    } else {
      PublishClipRect({});
    }
    const bool sidebar = m_nDocMode == kModePdfViewer && x > kSidebarShownX;
    // Zero margins are asked for as well, so a sidebar that has been folded away gives its 200
    // back.
    AskForMargins(QMargins(sidebar ? kSidebarWidth : 0, 0, 0, 0));
  }
  return info;
}

void CZoqDocPPTWebPageLogic::OnWebKitJSInvoke(const QString& name, const QString& args, QString& result) {
  result = OnWebKitJSInvoke_Internal(name, args);
}

QString CZoqDocPPTWebPageLogic::OnWebKitJSInvoke_Internal(const QString& name, const QString& args) {
  using namespace Zuz::WebKit;
  if (name == "OnGetZuzZoqDocPPTInfo") {
    const PptInfo info = ParsePptInfo(args);
    // Readable JSON without a positive page count is refused as well, and m_pptInfo keeps its
    // former values.
    if (info.totalPage == 0) return JsReply(kRetRefused, "Json解析失败!");
    // Reports keep coming with the refresh timer, and without the flag each would inject the
    // binding script again. The same flag makes eventFilter begin to act on keys and clicks.
    if (!m_bPageChangeBound) {
      m_bPageChangeBound = true;
      InjectJSToBindPageChagnEvent();
    }
    // Stored before the callbacks run, so a listener that asks for the page or the title already
    // gets the new values.
    m_pptInfo = info;
    if (ZUZ_CHECK_AS(SafePointerCheck, m_pptInfoCallback, "m_pptInfoCallback")) {
      m_pptInfoCallback->OnPPTPageChange(info.currentPage, info.totalPage);
      m_pptInfoCallback->OnPptTitle(info.title);
    }
    return kJsSuccess;
  }
  if (name == "JSCallNative") return kJsSuccess;
  // An unknown name still gets an answer, so the calling script can tell a missing interface from
  // a refused report.
  ZUZ_REPORT(AssertCheck, "Js calls c++ but c++ does not provide an interface");
  return JsReply(kRetNoInterface, "no interface");
}
