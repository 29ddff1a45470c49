#include "lite/application/Brisa/module/DeveloperWnd/UploadLog/upload_log_controller.h"

#include <QDateTime>
#include <QFileInfo>

#include "lite/application/Brisa/interfaces/cloud_pindle.h"
#include "lite/application/Brisa/interfaces/tiny_channel.h"
#include "lite/application/Brisa/module/DeveloperWnd/UploadLog/log_operators.h"
#include "lite/application/Brisa/module/DeveloperWnd/UploadLog/log_push.h"
#include "lite/application/Brisa/protowraper/services/pushes.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace native = quillon::im::native;
using Zuz::_tagPindleErrorMsg;

constexpr char kOwnHistoryKey[] = "UploadLogHistory";
constexpr char kReceivedRepliesKey[] = "ResponseLogHistory";
// A list is cut before a record is added once it holds that many.
constexpr int kOwnHistoryCutAt = 16;
constexpr int kReceivedRepliesCutAt = 151;
constexpr int kUploadCount = 0;
constexpr int kSecondStageDelayMs = 1000;

// The storage's record keeps the status as 100 times itself, 0 for any success and 10000 for no answer.
int HttpStatusOf(const _tagPindleErrorMsg& outcome) {
  constexpr int kNoAnswer = 10000;
  constexpr int kOk = 200;
  if (outcome.nErrCode == 0) return kOk;
  return outcome.nErrCode == kNoAnswer || outcome.nErrCode < 0 ? 0 : outcome.nErrCode / 100;
}

quint64 Now() { return quint64(QDateTime::currentSecsSinceEpoch()); }

native::UploadLogRsp ReadRecords(const char* key) {
  std::string stored;
  native::UploadLogRsp records;
  if (BaseLib::Base::GetConfig(key, stored, true) && !records.ParseFromString(stored)) records.Clear();
  return records;
}

void WriteRecords(const char* key, const native::UploadLogRsp& records) {
  BaseLib::Base::SetConfig(key, records.SerializeAsString(), true);
}

void Append(const char* key, int cutAt, const native::UploadLogRsp_LogItem& record) {
  native::UploadLogRsp records = ReadRecords(key);
  if (records.history_logs_size() >= cutAt) CUploadLogCoreController::RemoveSomeRecord(records);
  *records.add_history_logs() = record;
  WriteRecords(key, records);
}

}  // namespace

CUploadLogCoreController::CUploadLogCoreController() { m_packThread.setObjectName("log packaging"); }

// The zip step is asked to stop after the package in hand and joined; it is never killed.
CUploadLogCoreController::~CUploadLogCoreController() {
  m_packThread.quit();
  m_packThread.wait();
}

void CUploadLogCoreController::OnInitController() {
  state_ = kIdle;
  Zuz::Net::RegeditSCPushWithAllSeqAndTraceid(
      this, "0x210_0x1000",
      [this](const std::string& body, uint64_t seq, uint64_t storeSeq, const ZuzProtoParse::PushExtInfo& ext) {
        OnRemotePush(body, seq, storeSeq, ext);
      });
  Listen<Zuz::Core::Event::Evt_AppWillQuit>([this] {
    BackupLastLogsToPath(Zuz::Core::GetHistorylogsDir() + GetLogZipFileName(0), kstrPackageInfoJustPackage, 0);
  });
}

void CUploadLogCoreController::OnUnInitController() {
  if (m_worker) {
    disconnect(this, &CUploadLogCoreController::startPackageing, m_worker, nullptr);
    disconnect(m_worker, nullptr, this, nullptr);
  }
}

void CUploadLogCoreController::RemoveSomeRecord(native::UploadLogRsp& records) {
  const int count = records.history_logs_size();
  if (count < 3) return;
  const int kept = std::max(1, count / 3 * 2);
  records.mutable_history_logs()->DeleteSubrange(0, count - kept);
}

void CUploadLogCoreController::OnRemotePush(const std::string& body, uint64_t, uint64_t,
                                            const ZuzProtoParse::PushExtInfo&) {
  using Zuz::Logs::LogPush;
  const LogPush push = Zuz::Logs::ReadLogPush(body);
  if (push.kind == LogPush::kReply) return Append(kReceivedRepliesKey, kReceivedRepliesCutAt, push.reply.new_upload());
  if (push.kind == LogPush::kNone) return;

  if (!ZUZ_ASSERT(push.sender != Zuz::Core::GetSelfTinyID())) return;
  // Only support operators may have a client reveal its logs.
  if (!Zuz::Logs::IsLogOperator(push.sender)) {
    ZUZ_WARN("[日志上传]丢弃非运营人员的日志请求:uin:{} type:{}", push.sender, push.request.uint32_log_type());
    return;
  }
  const native::UploadLogReq& request = push.request;
  if (push.kind == LogPush::kHistoryRequest) {
    return OnRecvUploadHistoryLogReq(push.sender, request.uint64_req_time(), int(request.uint32_req_log_begin_date()),
                                     int(request.uint32_req_log_end_date()), {});
  }
  OnRecvUploadLogReq(push.sender, int(request.uint32_log_type()), request.uint64_req_time(), push.count, {});
}

void CUploadLogCoreController::OnRecvUploadLogReq(quint64 uin, int logType, quint64 time, int count,
                                                  const QString& text) {
  ZUZ_WARN("[日志上传]收到日志上传请求:uin:{} type:{} reqTime:{}", uin, logType, time);
  if (logType == LogType_HistoryOnly) {
    if (uin != 0) RepLogResultAndHistory(uin, false);
    return;
  }
  if (!SubActionForRecvReq(uin, text, time)) return;

  m_beginDate = m_endDate = 0;
  if (!BackupLastLogsToPath(GenerateUploadLogPathInTemp(), kstrPackageInfoUploadAfterPackage, count)) return;
  if (auto* tiny = TryFindController<IInitTinyChannelCoreController>(); ZUZ_CHECK_POINTER(tiny)) tiny->UploadLog();
}

void CUploadLogCoreController::OnRecvUploadHistoryLogReq(quint64 uin, quint64 time, int beginDate, int endDate,
                                                         const QString& text) {
  ZUZ_WARN("[日志上传]收到历史日志上传请求:uin:{}, reqTime:{}, beginDate:{}, endDate:{}", uin, time, beginDate,
           endDate);
  if (!SubActionForRecvReq(uin, text, time)) return;
  m_beginDate = beginDate;
  m_endDate = endDate;
  BackupLastLogsToPath(Zuz::Core::GetHistorylogsDir() + GetLogZipFileName(0), kstrPackageInfoLastPackageToHistory, 0);
}

bool CUploadLogCoreController::SubActionForRecvReq(quint64 uin, const QString& text, quint64 time) {
  if (state_ != kIdle) {
    if (uin != Zuz::Core::GetSelfTinyID()) RefuseBusy(uin, time);
    return false;
  }
  m_replyPrefix = text;
  m_curRecord.Clear();
  m_curRecord.set_uint64_operator_uin(uin);
  m_curRecord.set_uint64_req_time(time);
  m_curRecord.set_uint64_upload_time(Now());
  m_fileInfo.clear();
  ++request_number_;
  state_ = kAccepted;
  return true;
}

// The refused requester learns it in a record of its own; the request in progress keeps its record.
void CUploadLogCoreController::RefuseBusy(quint64 uin, quint64 time) {
  const QString text = "[ERROR]:current is uploading log, try later";
  ZUZ_WARN("[日志上传]回复请求: :{}", text);
  native::UploadLogRsp reply = ReadRecords(kOwnHistoryKey);
  native::UploadLogRsp_LogItem* record = reply.mutable_new_upload();
  record->set_uint64_operator_uin(uin);
  record->set_uint64_req_time(time);
  record->set_uint64_upload_time(Now());
  record->set_str_extra_text(text.toStdString());
  SendReply(uin, std::move(reply));
  FireUploadComplete(uin, {});
}

void CUploadLogCoreController::OnPackageComplete(const QString& zipPath, bool ok, const QString& tag) {
  ZUZ_INFO("打包日志{}，结果{}", zipPath, ok);
  if (tag == kstrPackageInfoJustPackage) return;
  if (tag == kstrPackageInfoLastPackageToHistory) {
    if (state_ != kAccepted) return;
    if (zipPath.isEmpty()) return PackFailed();
    QStringList files;
    if (m_beginDate != 0 && m_endDate != 0) {
      InitPackHistoryLogs(files, m_beginDate, m_endDate);
    } else {
      // A failed daily package leaves the earlier one of the day, if any.
      if (QFileInfo(zipPath).isFile()) files.append(zipPath);
      UpdateLogFileInfo(files);
    }
    const QString path = GenerateUploadLogPathInTemp();
    const uint64_t request = request_number_;
    BaseLib::Base::PostDelayInMainThread(this, kSecondStageDelayMs, [this, files, path, request] {
      if (request == request_number_ && state_ == kAccepted)
        StartPackage(files, path, kstrPackageInfoUploadAfterPackage);
    });
    return;
  }
  if (!ZUZ_ASSERT(tag == kstrPackageInfoUploadAfterPackage) || state_ != kAccepted) return;

  m_lastPackagePath = zipPath;
  if (!ok) return PackFailed();
  UploadPackage(zipPath);
}

void CUploadLogCoreController::PackFailed() {
  state_ = kIdle;
  ResponseResult("[ERROR]:pack log to zip failed!", false);
}

void CUploadLogCoreController::UploadPackage(const QString& zipPath) {
  auto* storage = Zuz::Core::FindGlobalController<IZuzCloudPindleCoreController>();
  if (!ZUZ_ASSERT(storage)) {
    state_ = kIdle;
    ResponseResult("[ERROR]:no storage to upload to", false);
    return;
  }
  state_ = kUploading;
  const uint64_t request = request_number_;
  storage->UploadCloudPindleFile(this, Bucket_Log, zipPath, [this, request](const _tagPindleErrorMsg& outcome) {
    // The storage may report again after a failed pass; only the first result of this request counts.
    if (request != request_number_ || state_ != kUploading) return;
    m_fileInfo = zuzSprintfSafeFmt("logsize:{}KB;", QFileInfo(m_lastPackagePath).size() / 1024) + m_fileInfo;
    OnUploadComplete(outcome);
  });
}

void CUploadLogCoreController::OnUploadComplete(const _tagPindleErrorMsg& outcome) {
  state_ = kIdle;
  if (outcome.nErrCode != 0 || outcome.strAccessUrl.isEmpty()) {
    // A storage that answers 200 without an address has not kept the package.
    m_curRecord.clear_str_download_url();
    ResponseResult(zuzSprintfSafeFmt("[ERROR]:upload log zip error:{};http code:{} rsp:{}.", outcome.nErrCode,
                                     HttpStatusOf(outcome), outcome.strResponse) +
                       "请检查网络",
                   false);
    return;
  }
  m_curRecord.set_str_download_url(outcome.strAccessUrl.toStdString());
  ZUZ_LOG("[uploadlog]", "CUploadLogCoreController:uploadrsp={}, code = {}", outcome.strResponse,
          HttpStatusOf(outcome));
  ResponseResult(zuzSprintfSafeFmt("[ok]:{}({}) :", Zuz::Core::GetSelfTinyID(), Zuz::Core::GetSelfNickName()), true);
}

void CUploadLogCoreController::ResponseResult(const QString& text, bool ok) {
  ZUZ_WARN("[日志上传]回复请求: :{}", text);
  m_curRecord.set_str_extra_text((m_replyPrefix + text + m_fileInfo).toStdString());
  if (ok) Append(kOwnHistoryKey, kOwnHistoryCutAt, m_curRecord);
  RepLogResultAndHistory(m_curRecord.uint64_operator_uin(), true);

  if (m_curRecord.uint64_operator_uin() == Zuz::Core::GetSelfTinyID()) {
    Zuz::UIUtil::ShowToast(ok ? QString("日志上传完成")
                              : zuzSprintfSafeFmt("日志上传失败:{}，请稍后重试(042-102.1)", text));
  }
  FireUploadComplete(m_curRecord.uint64_operator_uin(), QString::fromStdString(m_curRecord.str_download_url()));
}

void CUploadLogCoreController::RepLogResultAndHistory(quint64 receiver, bool withRecord) {
  native::UploadLogRsp reply = ReadRecords(kOwnHistoryKey);
  if (withRecord) {
    *reply.mutable_new_upload() = m_curRecord;
  } else if (reply.history_logs_size() == 0) {
    reply.mutable_new_upload()->set_str_extra_text("local log record is empty");
  }
  SendReply(receiver, std::move(reply));
}

void CUploadLogCoreController::SendReply(quint64 receiver, native::UploadLogRsp reply) {
  std::vector<uint64_t> receivers{receiver};
  const std::vector<uint64_t> operators = Zuz::Logs::LogOperators();
  receivers.insert(receivers.end(), operators.begin(), operators.end());
  ZuzProto::CommonCCChannel::SendToSSOPush(this, ZuzProto::CommonCCChannel::kUploadLogReply, receivers,
                                           reply.SerializeAsString(), false);
}

void CUploadLogCoreController::FireUploadComplete(quint64 uin, const QString& url) {
  Evt_LogUploadComplete event;
  event.uUin = uin;
  event.strDownloadUrl = url;
  FireEvent(std::move(event));
}

ZUZ_REGISTER_CORE_CONTROLLER(CUploadLogCoreController, IUploadLogCoreController);
