#include "lite/application/Brisa/util/net/upload.h"

#include <QHttpMultiPart>
#include <QRandomGenerator>

#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/net/http_headers.h"
#include "lite/application/Brisa/util/net/network_request.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Net {
namespace {

QHttpPart FormPart(const QByteArray& name, const QByteArray& body, const QByteArray& moreDisposition = {}) {
  QHttpPart part;
  part.setRawHeader("Content-Disposition", "form-data; name=\"" + name + '"' + moreDisposition);
  part.setBody(body);
  return part;
}

bool CreateUploadImgTask(const UploadCallBack& callBack, QNetworkRequest& request,
                         const std::vector<QHttpPart>& parts) {
  QList<QNetworkCookie> cookies;
  QString strAllCookies;
  ZUZ_REQUIRE(Zuz::Net::GenerateCookies(cookies, strAllCookies), false);
  if (IsServiceUrl(request.url())) request.setRawHeader("Cookie", strAllCookies.toUtf8());
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setRawHeader("Accept", "*/*");

  auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  body->setBoundary(CreateBoundaryForUploadBuf());
  for (const QHttpPart& part : parts) body->append(part);
  request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + body->boundary());

  ZUZ_LOG("ZUZ", "[upload image] 开始上传图片数据");
  auto* upload = new CZuzNetworkRequest(nullptr, true);
  if (callBack.IsCallable()) {
    QObject::connect(upload, &CZuzNetworkRequest::finishedOptDetail, callBack.GetController(),
                     [callBack](int status, const QByteArray&, const QByteArray& reply) {
                       callBack(status, QString::fromUtf8(reply));
                     });
  }
  upload->post(request, body);
  return true;
}

}  // namespace

bool UploadImageBuf(const QString& url, const QMap<QByteArray, QByteArray>& fields, UploadCallBack callBack, bool) {
  std::vector<QHttpPart> parts;
  for (auto field = fields.begin(); field != fields.end(); ++field) {
    const bool isFile = field.key() == "data";
    QHttpPart& part = parts.emplace_back(FormPart(field.key(), field.value(), isFile ? R"(;filename="")" : ""));
    if (!isFile) continue;
    part.setRawHeader("Content-Type", "application/octet-stream");
    part.setRawHeader("Content-Transfer-Encoding", "binary");
  }
  QNetworkRequest request = MakeRequest(url);
  return CreateUploadImgTask(callBack, request, parts);
}

bool UploadImageBufByExamCgi(const QByteArray& imgbuf, UploadCallBack callBack, bool) {
  ZUZ_REQUIRE(!imgbuf.isNull(), false);
  ZUZ_ASSERT(Zuz::Core::IsAppForD12());
  QNetworkRequest request = MakeRequest("https://" + Hosts::TutoringSite() + "/cgi-bin/exam/upload_pic");
  AddSiteHeaders(request);
  request.setRawHeader("Cache-Control", "no-cache");

  const QString name =
      zuzSprintfSafeFmt("EN{{{}_{}_{}}}.png", Core::GetSelfTinyID(), QDateTime::currentSecsSinceEpoch(),
                        QRandomGenerator::global()->bounded(RAND_MAX));
  QHttpPart picture = FormPart("filename", imgbuf, "; filename=\"" + name.toUtf8() + '"');
  picture.setRawHeader("Content-Type", "image/png");
  return CreateUploadImgTask(callBack, request, {picture, FormPart("type", "1")});
}

bool UploadImageFileByExamCgi(const QString& path, UploadCallBack callBack, bool) {
  QFile img(path);
  ZUZ_REQUIRE(img.open(QIODevice::ReadOnly), false);
  return UploadImageBufByExamCgi(img.readAll(), std::move(callBack));
}

QByteArray CreateBoundaryForUploadBuf() {
  quint32 random[6];
  QRandomGenerator::global()->fillRange(random);
  return "boundary_.oOo._" + QByteArray(reinterpret_cast<const char*>(random), sizeof random).toBase64();
}

}  // namespace Zuz::Net
