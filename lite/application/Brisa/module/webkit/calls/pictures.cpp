// Viewing, uploading and saving the pictures of a page.

#include <QBuffer>
#include <QDateTime>
#include <QFileDialog>
#include <QRegularExpression>

#include "lite/application/Brisa/interfaces/picture_viewer.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/misc/encode.h"
#include "lite/application/Brisa/util/net/upload.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/login_keys.h"

using namespace Zuz::WebKit;

namespace {

const QLatin1String strWebImgHeader("data:image/");
const QLatin1String strWebImgBase64(";base64,");
// 6 << 20 is 6291456 bytes. It is compared with the decoded picture, whose base64 text is about a
// third longer, and before any compression to JPEG.
constexpr int kLargestUpload = 6 << 20;
constexpr int kJpegQuality = 80;

// The uploads that have ended in this process.
int taskid = 0;

// data is a view into the address that was split, so that string must outlive this struct and stay
// unchanged.
struct DataUrlParts {
  QString format;
  QStringRef data;
};

// Splits "data:image/png;base64,AAAA" into "png" and "AAAA" without copying the data, which may
// run to megabytes.
DataUrlParts SplitDataUrl(const QString& url) {
  const int header = url.indexOf(strWebImgHeader);
  const int marker = url.indexOf(strWebImgBase64);
  // As header is not negative by the second test, marker < header also catches a missing marker.
  // Both parts are then empty, which callers see as an unknown format and no data.
  if (header < 0 || marker < header) return {};
  const int formatStart = header + strWebImgHeader.size();
  return {url.mid(formatStart, marker - formatStart), url.midRef(marker + strWebImgBase64.size())};
}

// Gives the refusal unless the member is a text that is not empty.
std::optional<QString> CheckTextMember(const Json::Value& root, const char* key) {
  // Inside this function JS_REQUIRE returns the refusal as the optional's value, so an empty
  // optional means that the member is good and callers can pass a refusal on as their own reply.
  JS_REQUIRE(!root[key].isNull(), zuzSprintfSafeFmt("Error: 必须指定一个{}参数!", key));
  JS_REQUIRE(root[key].isString(), zuzSprintfSafeFmt("Error: 必须指定一个类型为string的{}参数!", key));
  JS_REQUIRE(root[key] != "", zuzSprintfSafeFmt("Error: 必须指定一个不为空串的{}参数!", key));
  return std::nullopt;
}

// Gives the reason for refusing the picture, if any.
QString PrepareUpload(const QString& dataUrl, QByteArray& image) {
  QString format;
  CUIZuzWebKitControllerBase::GetImageBufferAndFomateFromBase64(dataUrl, image, format);
  if (image.isEmpty()) {
    ZUZ_ERROR(" OnWebCallUploadImage 图片上传预处理失败: Image base64 decode error!");
    return "Image base64 decode error!";
  }
  if (image.size() > kLargestUpload) {
    ZUZ_ERROR("OnWebCallUploadImage 图片上传预处理失败: Image is bigger than 6M!");
    return "Image is bigger than 6M!";
  }
  QString error;
  // A failure fills in error, so the text returned below is empty exactly when the picture is
  // ready. image may have been replaced by a compressed version.
  if (!CUIZuzWebKitControllerBase::Native_ProcessImageBeforeUpload(image, format, error))
    ZUZ_ERROR("OnWebCallUploadImage 图片上传预处理失败");
  return error;
}

// The format is text from the page and ends up in a file name and a dialog filter, so only letters
// and digits pass: "png" gives ".png", "svg+xml" gives no suffix. The pattern ends in \z because $
// would also accept a trailing line break.
QString FileSuffix(const QString& format) {
  static const QRegularExpression kLettersAndDigits(R"(\A[A-Za-z0-9]+\z)");
  return ZUZ_CHECK(kLettersAndDigits.match(format).hasMatch()) ? '.' + format : QString();
}

// Runs on a pool thread, so it must not touch widgets. QImage picks the file type from the path's
// suffix, so the picture may be converted. Data that cannot be decoded gives a null image, whose
// save fails.
bool SavePicture(const QString& dataUrl, const QString& path) {
  QByteArray bytes;
  QString format;
  CUIZuzWebKitControllerBase::GetImageBufferAndFomateFromBase64(dataUrl, bytes, format);
  const bool isSucess = QImage::fromData(bytes).save(path);
  return ZUZ_ASSERT(isSucess);
}

}  // namespace

void CUIZuzWebKitControllerBase::GetImageBufferAndFomateFromBase64(const QString& dataUrl, QByteArray& bytes,
                                                                   QString& format) {
  const DataUrlParts parts = SplitDataUrl(dataUrl);
  format = parts.format;
  bytes = Util::Encode::Base64Decode(parts.data.toString());
}

// Makes the picture ready to send, replacing image when it has to be compressed. On failure image
// is unchanged and error holds the reason shown to the page.
bool CUIZuzWebKitControllerBase::Native_ProcessImageBeforeUpload(QByteArray& image, const QString& format,
                                                                 QString& error) {
  const auto fail = [&](const char* trace, const char* reason) {
    ZUZ_ERROR("UIZuzWebKitControllerBase 图片上传预处理失败: {}", trace);
    error = reason;
    return false;
  };
  ZUZ_LOG("UIZuzWebKitControllerBase", "ProcessImageBeforeUpload: start to decode image, size={}, format={}",
          image.size(), format);
  const QImage decoded = QImage::fromData(image);
  if (decoded.isNull()) return fail("Image is unable to decode!", "图像无法识别");
  if (format.isEmpty()) return fail("Image type is unknown!", "图像类型未知");
  // These go out as they came, since JPEG would lose transparency and animation. They have been
  // decoded above all the same, so a broken file is refused.
  if (format == "png" || format == "gif") return true;

  ZUZ_LOG("CUIZuzWebKitControllerBase", "ProcessImageBeforeUpload::Encode image, img type is {}", format);
  QBuffer jpeg;
  if (!decoded.save(&jpeg, "JPG", kJpegQuality)) return fail("Image is unable to encode!", "图像处理失败");
  ZUZ_LOG("CUIZuzWebKitControllerBase", "ProcessImageBeforeUpload: image size({}), compressed to jpg({})", image.size(),
          jpeg.size());
  const bool wasJpeg = format == "jpg" || format == "jpeg";
  // A JPEG is replaced only if compressing made it smaller: 300 KB that would become 350 KB stays
  // as it was. Other formats always become JPEG, whatever the size.
  if (!wasJpeg || jpeg.size() < image.size()) image = jpeg.data();
  return true;
}

// Bad parameters are refused in the reply. Everything later, including a picture that cannot be
// prepared, reaches the page through its callback while the reply says success.
QString CUIZuzWebKitControllerBase::JsInvoke_ZuzStartHttpUploadImageTask(const QString& param) {
  JS_PARSE(root, param, kStrictParse);
  for (const char* key : {"callback", "image_base64"}) {
    if (const auto refusal = CheckTextMember(root, key)) return *refusal;
  }
  const QString callback = StringOf(root["callback"]);
  QByteArray image;
  QString failure = PrepareUpload(StringOf(root["image_base64"]), image);
  // size is taken here, after PrepareUpload has filled image, so it is the size of what is sent
  // and not of what the page passed in.
  const auto done = [this, callback, size = QString::number(image.size())](int status, const QString& reply) {
    ZUZ_LOG("[WebKit]", "JsInvoke_ZuzStartHttpUploadImageTask. callback  errcode={} rsp:{}", status, reply);
    const QString code = QString::number(Zuz::Net::TransformHttpCodeToErrorCode(status));
    // The number is given when an upload ends, so it follows the order of ending and starts at 1.
    // An upload that never started reports 0, with the same six arguments in the same places.
    CallWebJs(callback, {QString::number(++taskid), reply, size, size, code, ""});
  };
  if (failure.isEmpty() && !Zuz::Net::UploadImageBufByExamCgi(image, {this, done}))
    failure = "start upload task failed";
  if (!failure.isEmpty()) CallWebJs(callback, {"0", "", "0", "0", "-1", failure});
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzSaveImageToLocal(const QString& param) {
  JS_PARSE(root, param, kStrictParse);
  if (const auto refusal = CheckTextMember(root, "image_base64")) return *refusal;
  const QString dataUrl = StringOf(root["image_base64"]);
  const QString suffix = FileSuffix(SplitDataUrl(dataUrl).format);
  const QString name = "图片" + QDateTime::currentDateTime().toString("yyyyMMddhhmmss") + suffix;

  // No nested event loop, in which the page and this controller could be destroyed under the call.
  auto* dialog = new QFileDialog(GetHostControl(), "另存为", name, "图像文件(*" + suffix + ");;");
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // fileSelected comes only when the user accepts a file, so cancelling saves nothing and shows no
  // toast. The address is captured by value because this call has returned long before.
  connect(dialog, &QFileDialog::fileSelected, this, [this, dataUrl](const QString& path) {
    // The pool function does the slow decoding and writing and hands back a second function for
    // the toast, which keeps the UI call out of the pool work.
    RunInPool(this, {}, [dataUrl, path] {
      return [saved = SavePicture(dataUrl, path)] { Zuz::UIUtil::ShowToast(saved ? "保存图片成功" : "保存图片失败"); };
    });
  });
  dialog->open();
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_PreviewRemoteImage(const QString& param) {
  JS_PARSE(root, param);
  JS_REQUIRE(root.isMember("url"), "必须指定一个url参数!");
  JS_REQUIRE(root["url"].isString(), "必须指定一个类型为string的url参数!");
  JS_REQUIRE(!root["url"].asString().empty(), "必须指定一个有效的url参数!");
  QString url = StringOf(root["url"]).trimmed();
  if (const QUrl parsed(url); parsed.isValid() && parsed.scheme().isEmpty()) {
    url.prepend(url.startsWith("//") ? "https:" : "https://");
    ZUZ_WARN("[web]调用ZuzPreviewPicture传入的url没有协议头, url:{}", BaseLib::PlatformUtil::MaskLoginKeys(url));
  }
  // One viewer is reused for later pictures. It is looked up again after creation, since the
  // create call is given no place to return it.
  if (!TryFindController<IUIPictureViewerWndController>())
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIPictureViewerWndController::xtml);
  auto* viewer = FindController<IUIPictureViewerWndController>();
  if (!viewer) return JsError("ui null");
  // Only a JSON true asks for full screen; a 1 or the text "true" does not.
  viewer->ShowWnd(url, root["isFullScreen"] == true, false);
  return kJsSuccess;
}
