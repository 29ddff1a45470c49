#include <deque>

#include "lite/application/Brisa/module/CloudPindleController/pindle_uploader.h"
#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/Brisa/protowraper/services/account.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/eduproto/proto/Cmd0x1000.pb.h"
#include "lite/application/eduproto/proto/GetPindleSignatureV2Req.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "platform/base/digest.h"
#include "platform/system/settings.h"

namespace {

using BaseLib::Base::PostDelayInMainThread;
using Zuz::_tagPindleErrorMsg;
using Signature = std::optional<std::string>;

// Each fetch of a signature and each upload uses one.
constexpr int kPassesPerItem = 3;
constexpr unsigned kSignatureSubCommand = 2;
// The request layer drops a command that comes too often without answering it.
constexpr int kLongestFetchMs = 30'000;

QString ObjectUrl(Bucket_Type bucket, const QString& path) {
  using platform::system::SettingInt;
  using platform::system::SettingString;
  const bool courseware = bucket == Bucket_H5PPT;
  const std::string host = courseware ? SettingString("courseware_storage_host", "courseware.storage.quillon.test")
                                      : SettingString("log_storage_host", "logs.storage.quillon.test");
  const int64_t account =
      courseware ? SettingInt("courseware_storage_account", 1250000002) : SettingInt("log_storage_account", 1250000001);

  const QString name = Util::FS::GetFileName(path);
  std::string folder = "v4edulogs/pc_zuz_log";
  if (courseware) folder = "drovikedu/" + platform::Md5Hex(name.toLocal8Bit().toStdString());
  if (bucket == Bucket_SpeechWav) folder = "d12-speech/pc/" + std::to_string(Zuz::Core::GetSelfTinyID());
  return zuzSprintfSafeFmt("https://{}/files/v2/{}/{}/{}", host, account, folder, QUrl::toPercentEncoding(name));
}

class CZuzCloudPindleCoreController final : public CCoreControllerBase, public IZuzCloudPindleCoreController {
 public:
  void UploadCloudPindleFile(CCoreControllerBase* owner, Bucket_Type bucket, const QString& path,
                             Zuz::PindleCallBack callback) override;

 private:
  struct CloudPindleItem {
    void Report(const _tagPindleErrorMsg& outcome) const {
      if (pOwner && fnCallback) fnCallback(outcome);
    }

    Bucket_Type eType;
    QString strFilePath;
    Zuz::PindleCallBack fnCallback;
    QPointer<CCoreControllerBase> pOwner;
    int nRetryCount = kPassesPerItem;
    bool reported = false;
  };
  enum class Activity { kIdle, kFetchingSignature, kUploading };

  void UploadNextTask();
  void DropFrontItem();
  void FetchUploadSign(Bucket_Type bucket);
  void FetchLogSignature(std::function<void(Signature)> done);
  void FetchCoursewareSignature(std::function<void(Signature)> done);
  void FetchSpeechSignature(std::function<void(Signature)> done);
  void Upload(const CloudPindleItem& item);
  void OnUploaded(const _tagPindleErrorMsg& outcome);

  std::deque<CloudPindleItem> m_TaskQueue;         // The item being worked on stays at the front.
  std::map<Bucket_Type, Signature> m_SignBuckets;  // A signature serves one upload.
  Activity activity_ = Activity::kIdle;
  int fetches_ended_ = 0;
  Zuz::CPINDLEFileUploader m_Uploader;
};

using Controller = CZuzCloudPindleCoreController;

void Controller::UploadCloudPindleFile(CCoreControllerBase* owner, Bucket_Type bucket, const QString& path,
                                       Zuz::PindleCallBack callback) {
  if (!ZUZ_ASSERT(bucket >= Bucket_Log && bucket <= Bucket_SpeechWav)) return;
  ZUZ_ASSERT_MAIN_THREAD();
  m_TaskQueue.push_back({bucket, path, std::move(callback), owner});
  if (activity_ == Activity::kUploading) ZUZ_WARN("Pindle is Uploading, type = {}", bucket);
  if (activity_ == Activity::kFetchingSignature) ZUZ_WARN("Pindle Sign Requesting.");
  UploadNextTask();
}

void Controller::UploadNextTask() {
  if (activity_ != Activity::kIdle) return;
  while (!m_TaskQueue.empty() && m_TaskQueue.front().nRetryCount < 1) DropFrontItem();
  if (m_TaskQueue.empty()) return;

  CloudPindleItem& item = m_TaskQueue.front();
  --item.nRetryCount;
  if (m_SignBuckets[item.eType]) return Upload(item);
  activity_ = Activity::kFetchingSignature;
  PostDelayInMainThread(this, 0, [this, bucket = item.eType] { FetchUploadSign(bucket); });
}

void Controller::DropFrontItem() {
  const CloudPindleItem item = m_TaskQueue.front();
  m_TaskQueue.pop_front();
  if (item.reported && m_SignBuckets[item.eType]) return;
  PostDelayInMainThread(this, 0, [item] { item.Report({.strMessage = "Fetch Upload Sign failed!"}); });
}

void Controller::FetchUploadSign(Bucket_Type bucket) {
  const auto done = [this, bucket, fetch = fetches_ended_](Signature signature) {
    if (fetch != fetches_ended_) return;
    ++fetches_ended_;
    m_SignBuckets[bucket] = std::move(signature);
    activity_ = Activity::kIdle;
    UploadNextTask();
  };
  PostDelayInMainThread(this, kLongestFetchMs, [done] { done(std::nullopt); });
  switch (bucket) {
    case Bucket_Log:
      return FetchLogSignature(done);
    case Bucket_H5PPT:
      return FetchCoursewareSignature(done);
    case Bucket_SpeechWav:
      return FetchSpeechSignature(done);
  }
}

void Controller::FetchLogSignature(std::function<void(Signature)> done) {
  namespace command = quillon::im::cs::cmd0x1000;
  command::ReqBody request;
  request.set_uint32_sub_cmd(kSignatureSubCommand);
  request.mutable_msg_subcmd0x2_req_pindle_sig()->set_uint32_type(IsForD12Class() ? 1 : 0);
  request.mutable_msg_subcmd0x2_req_pindle_sig()->set_uint32_from(1);
  Zuz::Net::SendCSRequest(this, "0x1000", &request, [done](int code, const std::string& cmd, const std::string& body) {
    command::RspBody reply;
    if (!Zuz::Debug::CheckReply("获取日志上传签名", reply, code, cmd, body, kSignatureSubCommand)) return done({});
    done(reply.msg_subcmd0x2_rsp_pindle_sig().str_signature());
  });
}

void Controller::FetchCoursewareSignature(std::function<void(Signature)> done) {
  const auto onReply = [done](const Zuz::Net::NetErrorInfo& error, const QString& text) {
    const Json::Value reply = Zuz::JsonReply::Parse(text);
    if (error.errorCode != 0 || !Zuz::JsonReply::Succeeded(reply)) return done({});
    done(platform::JsonString(Zuz::JsonReply::ResultOf(reply), "sign"));
  };
  if (!Zuz::Net::CallWebCGI(this, "https://" + Zuz::Hosts::TutoringSite() + "/cgi-bin/getSignature", onReply)) done({});
}

void Controller::FetchSpeechSignature(std::function<void(Signature)> done) {
  const auto onReply = [done](int code, const std::string& cmd, const std::string& body) {
    com::quillon::proto::GetPindleSignatureV2Rsp reply;
    if (!Zuz::Debug::CheckReply("获取pindle音频文件上传签名", reply, code, cmd, body)) return done({});
    done(reply.signature());
  };
  ZuzProto::AudioFileUpload::GetAudioFileUploadSignatureV2(this, Zuz::Core::GetSelfTinyID(), onReply);
}

void Controller::Upload(const CloudPindleItem& item) {
  activity_ = Activity::kUploading;
  const QString signature = QString::fromStdString(*std::exchange(m_SignBuckets[item.eType], std::nullopt));
  const auto done = [this](const _tagPindleErrorMsg& outcome) {
    PostDelayInMainThread(this, 0, [this, outcome] { OnUploaded(outcome); });
  };
  if (!m_Uploader.UploadPINDLEFile(item.strFilePath, ObjectUrl(item.eType, item.strFilePath), signature, done))
    done({.strMessage = "The upload could not be started."});
}

void Controller::OnUploaded(const _tagPindleErrorMsg& outcome) {
  m_TaskQueue.front().reported = true;
  const CloudPindleItem item = m_TaskQueue.front();
  if (!outcome.strAccessUrl.isEmpty() || item.nRetryCount < 1) m_TaskQueue.pop_front();
  activity_ = Activity::kIdle;
  item.Report(outcome);
  UploadNextTask();
}

ZUZ_REGISTER_CORE_CONTROLLER(CZuzCloudPindleCoreController, IZuzCloudPindleCoreController);

}  // namespace
