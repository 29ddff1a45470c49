#include "lite/application/Brisa/module/CloudPindleController/pindle_uploader.h"

#include <QHttpMultiPart>

#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/Brisa/util/net/http_headers.h"
#include "lite/application/Brisa/util/net/network_request.h"
#include "lite/application/Brisa/util/net/upload.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz {
namespace {

constexpr char kLogTag[] = "PindleUpload";
constexpr qint64 kLargestSimpleUpload = 20 << 20;
constexpr qint64 kSliceSize = 5 << 20;
constexpr int kTriesPerSlice = 3;

// Nothing in it may end the quoted text or the header's line.
QByteArray EscapedFileName(const QString& name) {
  return name.toUtf8().replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A").replace('\\', "%5C");
}

void AddFormDataBuffer(std::vector<QHttpPart>& parts, const QByteArray& name, const QByteArray& bytes,
                       const QString& fileName = {}) {
  QHttpPart& part = parts.emplace_back();
  QByteArray disposition = "form-data; name=\"" + name + '"';
  if (!fileName.isEmpty()) disposition += ";filename=\"" + EscapedFileName(fileName) + '"';
  part.setRawHeader("Content-Disposition", disposition);
  if (!fileName.isEmpty()) {
    part.setRawHeader("Content-Type", "application/octet-stream");
    part.setRawHeader("Content-Transfer-Encoding", "binary");
  }
  part.setBody(bytes);
}

// Null unless it is a JSON object.
Json::Value ParseJsonData(const QString& text) {
  if (text.isEmpty()) {
    ZUZ_ERROR("PINDLEFileUpload, Rsp buffer error!");
  } else {
    ZUZ_LOG(kLogTag, "OnUploadSimpleRecv = {}", text);
  }
  Json::Value reply = JsonReply::Parse(text);
  if (reply.isNull()) ZUZ_ERROR("解析Json文件失败!");
  return reply;
}

}  // namespace

bool CPINDLEFileUploader::UploadPINDLEFile(const QString& path, const QString& url, const QString& signature,
                                           PindleCallBack callback) {
  const QFileInfo file(path);
  if (m_bUploading) {
    ZUZ_ERROR("正在上传文件中!");
    return false;
  }
  if (!file.exists() || url.isEmpty()) {
    ZUZ_ERROR("文件不存在或者URL地址为空: {}, {}", path, url);
    return false;
  }
  if (signature.isEmpty()) {
    ZUZ_ERROR("上传到PINDLE的sing为空!");
    return false;
  }

  m_bUploading = true;
  m_fnCallback = std::move(callback);
  m_strFilePath = path;
  m_strUrl = url;
  m_strSign = signature;
  m_strSession.clear();
  file_size_ = file.size();
  offset_ = 0;
  slice_failures_ = 0;
  m_eMode = file_size_ > kLargestSimpleUpload ? UploadMode_Slice : UploadMode_Simple;
  m_eStage = m_eMode == UploadMode_Slice ? SliceStage_Init : SliceStage_None;
  RequestUpload();
  return true;
}

void CPINDLEFileUploader::RequestUpload() {
  std::vector<QHttpPart> parts;
  if (AddParts(parts) && Post(parts)) return;
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] { Finish({.strMessage = "The request could not be made."}); });
}

bool CPINDLEFileUploader::AddParts(std::vector<QHttpPart>& parts) const {
  switch (m_eStage) {
    case SliceStage_None:
      AddFormDataBuffer(parts, "op", "upload");
      return AddFileContent(parts, file_size_);
    case SliceStage_Data:
      AddFormDataBuffer(parts, "op", "upload_slice_data");
      AddFormDataBuffer(parts, "offset", QByteArray::number(offset_));
      AddFormDataBuffer(parts, "session", m_strSession.toUtf8());
      return AddFileContent(parts, std::min(kSliceSize, file_size_ - offset_));
    case SliceStage_Init:
      AddFormDataBuffer(parts, "op", "upload_slice_init");
      AddFormDataBuffer(parts, "slice_size", QByteArray::number(kSliceSize));
      break;
    case SliceStage_Finish:
      AddFormDataBuffer(parts, "op", "upload_slice_finish");
      AddFormDataBuffer(parts, "session", m_strSession.toUtf8());
      break;
  }
  AddFormDataBuffer(parts, "filesize", QByteArray::number(file_size_));
  // The storage wants a file in every form.
  AddFormDataBuffer(parts, "test", "test", "test");
  return true;
}

bool CPINDLEFileUploader::AddFileContent(std::vector<QHttpPart>& parts, qint64 length) const {
  QFile file(m_strFilePath);
  if (!ZUZ_ASSERT(file.open(QFile::ReadOnly)) || !ZUZ_ASSERT(file.seek(offset_))) return false;
  const QByteArray bytes = file.read(length);
  AddFormDataBuffer(parts, "filecontent", bytes, m_strFilePath);
  return ZUZ_ASSERT(bytes.size() == length);
}

bool CPINDLEFileUploader::Post(const std::vector<QHttpPart>& parts) {
  QList<QNetworkCookie> cookies;
  QString strAllCookies;
  if (!ZUZ_ASSERT(Zuz::Net::GenerateCookies(cookies, strAllCookies))) return false;

  auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  body->setBoundary(Net::CreateBoundaryForUploadBuf());
  for (const QHttpPart& part : parts) body->append(part);
  QNetworkRequest request = Net::MakeRequest(m_strUrl);
  request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + body->boundary());
  request.setRawHeader("Authorization", m_strSign.toUtf8());
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setRawHeader("Cookie", strAllCookies.toUtf8());
  request.setRawHeader("Accept", "*/*");

  ZUZ_LOG("[pindleuploader] ", "RequestUpload");
  auto* exchange = new Net::CZuzNetworkRequest(nullptr, true);
  connect(exchange, &Net::CZuzNetworkRequest::downloadProcessForNetworkMgr, this, [this](qint64 done, qint64 total) {
    ZUZ_LOG(kLogTag, "上传PINDLE进度信息, 当前模式:{},当前阶段:{}, 当前进度:{}, 总大小:{}", m_eMode, m_eStage, done,
            total);
  });
  connect(exchange, &Net::CZuzNetworkRequest::finishedOptDetail, this,
          [this](int status, const QByteArray&, const QByteArray& reply) { OnUploadComplete(status, reply); });
  return exchange->post(request, body) != 0;
}

void CPINDLEFileUploader::OnUploadComplete(int status, const QByteArray& body) {
  const bool isFinal = m_eMode == UploadMode_Simple || m_eStage == SliceStage_Finish;
  _tagPindleErrorMsg outcome{.nErrCode = Net::TransformHttpCodeToErrorCode(status)};
  if (!isFinal && outcome.nErrCode != 0) return DealUploadSlice(outcome);

  const QString text = QString::fromUtf8(body.constData());
  const Json::Value reply = ParseJsonData(text);
  const Json::Value& data = platform::JsonMember(reply, "data");
  if (!reply.isNull()) {
    outcome.strResponse = text;
    outcome.nRetCode = platform::JsonInt(reply, "code", isFinal ? -1 : 0);
    outcome.strMessage = JsonReply::Text(reply, "message");
  }
  if (m_eStage == SliceStage_Init) m_strSession = JsonReply::Text(data, "session");
  if (!isFinal) return DealUploadSlice(outcome);
  outcome.strAccessUrl = JsonReply::Text(data, "access_url");
  outcome.strSourceUrl = JsonReply::Text(data, "source_url");
  Finish(outcome);
}

void CPINDLEFileUploader::DealUploadSlice(const _tagPindleErrorMsg& reply) {
  if (reply.nRetCode == 0) {
    if (m_eStage == SliceStage_Data) offset_ += kSliceSize;
    slice_failures_ = 0;
    m_eStage = offset_ < file_size_ ? SliceStage_Data : SliceStage_Finish;
  } else if (m_eStage == SliceStage_Init || ++slice_failures_ == kTriesPerSlice) {
    return Finish(reply);
  }
  RequestUpload();
}

void CPINDLEFileUploader::Finish(const _tagPindleErrorMsg& outcome) {
  m_bUploading = false;
  if (const PindleCallBack callback = std::exchange(m_fnCallback, {})) callback(outcome);
}

}  // namespace Zuz
