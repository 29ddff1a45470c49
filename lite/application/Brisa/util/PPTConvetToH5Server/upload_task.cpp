/*
 * Takes one zipped courseware folder through two answers: the storage's, which yields the zip's
 * address, then the web service's, which is given that address. Tasks live in a registry keyed by
 * serial, and callbacks carry the serial and an attempt number instead of a pointer, so they find
 * nothing once the task is gone. CallCallBack ends an attempt: it either schedules another
 * StartUpload or reports the outcome and lets Finish destroy the task. Register has to come before
 * StartUpload, because the callbacks and Finish look the task up by its serial.
 */
#include "lite/application/Brisa/util/PPTConvetToH5Server/upload_task.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <map>

#include "lite/application/Brisa/util/PPTConvetToH5Server/package_folders.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/base/json.h"

namespace Zuz::Server::PPTConvetToH5Server {

namespace {

constexpr int kRetryDelayMs = 1000;
constexpr char kCgiPath[] = "/cgi-proxy/teacher/setH5Whiteboard";

// The running uploads. Each leaves at its one outcome.
std::map<quint64, std::unique_ptr<CUploadPPTFileTask>> g_vecPPTUploatTask;
quint64 g_lastSerial = 0;

// Gives nothing both for text that does not parse and for JSON that is no object, such as [1], so
// a caller may look up members by name on any result.
std::optional<Json::Value> ParseObject(const QString& text) {
  auto parsed = platform::ParseJson(text.toStdString());
  if (!parsed || !parsed->isObject()) return std::nullopt;
  return *parsed;
}

// A member that reads as a non-zero whole number; a missing one reads as 0.
bool IsNonZero(const Json::Value& value) { return value.isNumeric() && value.asDouble() != 0; }

}  // namespace

CUploadPPTFileTask::CUploadPPTFileTask(int loadingWindowId, quint32 termId, quint32 csid, QString folder,
                                       QString zipFile, CCoreControllerBase* controller)
    : m_loadingWindowId(loadingWindowId),
      m_termId(termId),
      m_csid(csid),
      m_folder(std::move(folder)),
      m_zipFile(std::move(zipFile)),
      m_controller(controller),
      m_cgiUrl("https://" + Zuz::Hosts::CourseSite() + kCgiPath) {}

CUploadPPTFileTask* CUploadPPTFileTask::Running(quint64 serial) {
  const auto found = g_vecPPTUploatTask.find(serial);
  return found == g_vecPPTUploatTask.end() ? nullptr : found->second.get();
}

bool CUploadPPTFileTask::AnyRunning() { return !g_vecPPTUploatTask.empty(); }

// Serials start at 1 and are not reused, so a delayed step cannot hit a later task. The pointer is
// moved only inside emplace, after the reference to m_serial has been bound.
CUploadPPTFileTask* CUploadPPTFileTask::Register(std::unique_ptr<CUploadPPTFileTask> task) {
  task->m_serial = ++g_lastSerial;
  return g_vecPPTUploatTask.emplace(task->m_serial, std::move(task)).first->second.get();
}

// Captures two numbers rather than this, because the task may be destroyed before the answer
// comes. If attempt 1 fails, CallCallBack raises m_attempt to 2 and the retry raises it to 3, so a
// late answer still carrying 1 is dropped.
template <class... Arguments>
std::function<void(Arguments...)> CUploadPPTFileTask::ForThisAttempt(void (CUploadPPTFileTask::*member)(Arguments...)) {
  return [serial = m_serial, attempt = m_attempt, member](Arguments... arguments) {
    CUploadPPTFileTask* task = Running(serial);
    if (task && task->m_attempt == attempt) (task->*member)(arguments...);
  };
}

void CUploadPPTFileTask::StartUpload(bool removeZip) {
  m_removeZip = removeZip;
  if (m_triesLeft <= 0) return Finish();
  ++m_attempt;
  // An address kept from an earlier attempt means that the storage already has the zip and only
  // the service step failed, so the retry goes straight to that step.
  if (!m_uploadedUrl.isEmpty()) return SetFileUrlCGI();
  if (!QFileInfo(m_zipFile).isReadable()) return CallCallBack("读取文件失败");
  if (m_loadingWindowId) Zuz::UIUtil::LoadingWnd::SetLoadingText(m_loadingWindowId, "正在开始上传H5-PPT...");
  auto* storage = Zuz::Core::FindGlobalController<IZuzCloudPindleCoreController>();
  // Without the storage or the caller no answer would ever come, so the attempt fails at once.
  if (!storage || !m_controller) return CallCallBack("上传H5-PPT失败, 没有上传服务");
  const quint64 size = static_cast<quint64>(QFileInfo(m_zipFile).size());
  const auto progress = ForThisAttempt(&CUploadPPTFileTask::OnPPTFileUploadProgress);
  // The outcome is passed on with done equal to total, which is how OnPPTFileUploadProgress tells
  // a final reply from mere progress.
  storage->UploadCloudPindleFile(m_controller, Bucket_H5PPT, m_zipFile,
                                 [progress, size](const Zuz::_tagPindleErrorMsg& outcome) {
                                   progress(0, outcome.strResponse, size, size, outcome.nErrCode, outcome.strMessage);
                                 });
}

void CUploadPPTFileTask::OnPPTFileUploadProgress(unsigned, const QString& reply, quint64 done, quint64 total, int code,
                                                 const QString&) {
  if (code != 0) return CallCallBack(QString("上传%1失败(errorcode=%2)!").arg(m_displayName).arg(code));
  if (done == total && !reply.isEmpty()) {
    const auto root = ParseObject(reply);
    if (!root || IsNonZero((*root)["retcode"])) return CallCallBack(QString("上传%1失败 %2").arg(m_displayName, reply));
    const Json::Value& url = (*root)["data"]["access_url"];
    // A member that is missing or no string becomes an empty address, which fails the attempt on
    // the next line.
    m_uploadedUrl = url.isString() ? QString::fromStdString(url.asString()) : QString();
    if (m_uploadedUrl.isEmpty()) return CallCallBack(QString("上传%1失败,没有pindle_url %2").arg(m_displayName, reply));
    return SetFileUrlCGI();
  }
  if (done != total && total != 0 && m_loadingWindowId) {
    // With 524288 of 2097152 bytes done, the text shows 25% and 1536 KB left.
    const float percent = static_cast<float>(done) * 100 / static_cast<float>(total);
    Zuz::UIUtil::LoadingWnd::SetLoadingText(
        m_loadingWindowId,
        QString("请稍候, 正在上传H5-PPT(%1% 剩余:%2KB)").arg(double(percent), 0, 'f', 0).arg((total - done) / 1024));
  }
}

void CUploadPPTFileTask::SetFileUrlCGI() {
  if (m_loadingWindowId) Zuz::UIUtil::LoadingWnd::SetLoadingText(m_loadingWindowId, "正在写入后台上传结果...");
  // Every value is percent-encoded, so that an address with "&" or "=" stays one value.
  QUrlQuery form;
  form.addQueryItem("term_id", QString::number(m_termId));
  form.addQueryItem("csid", QString::number(m_csid));
  form.addQueryItem("url",
                    QString::fromLatin1(QUrl::toPercentEncoding(QUrl(m_uploadedUrl, QUrl::TolerantMode).toString())));
  const auto answer = ForThisAttempt(&CUploadPPTFileTask::OnRspSetPPTFileUrl);
  // A call that returns false counts as a failed attempt. CallCallBack raises m_attempt, so an
  // answer to this same request can no longer report a second outcome.
  if (!Zuz::Net::CallWebCGIPostVersion(
          m_controller, m_cgiUrl, form.toString(QUrl::FullyEncoded),
          [answer](Zuz::Net::NetErrorInfo error, const QString& reply) { answer(error, reply); })) {
    CallCallBack("调用CGI失败");
  }
}

void CUploadPPTFileTask::OnRspSetPPTFileUrl(const Zuz::Net::NetErrorInfo& error, const QString& text) {
  if (error.errorCode != 0)
    return CallCallBack(QString("网络错误 err:%1%2 %3").arg(error.errorString).arg(error.errorCode).arg(text));
  // A reply that is no JSON, or that refuses, saved nothing.
  const auto root = ParseObject(text);
  if (!root || IsNonZero((*root)["retcode"]) || IsNonZero((*root)["result"]["state"]))
    return CallCallBack(text.isEmpty() ? "调用CGI失败" : text);
  // Before the outcome, which ends the task.
  BaseLib::Base::SetStringConfig(kFolderOfUrlSetting + H5PPT_GetUrlHash(m_uploadedUrl), m_folder, false);
  CallCallBack({});
}

// Ends an attempt. A failure with tries left waits and starts again, keeping the zip and the
// loading window for the next attempt. Otherwise it cleans up, tells the user and destroys the
// task, so a caller has to return right after it.
void CUploadPPTFileTask::CallCallBack(const QString& error) {
  // Every answer that arrives from now on belongs to an attempt that has ended.
  ++m_attempt;
  if (!error.isEmpty()) {
    ZUZ_ERROR("[PPTToH5Svr]{}", error);
    // The count starts at 5. Failures at 5, 4, 3 and 2 lead to a retry; the fifth failure finds 1,
    // leaves 0 and falls through to the final report.
    if (m_triesLeft-- >= 2) {
      ZUZ_INFO("[PPTToH5Svr]重新上传{}", m_displayName);
      const quint64 serial = m_serial;
      const bool removeZip = m_removeZip;
      const QPointer<CCoreControllerBase> controller = m_controller;
      // The delayed step holds copies instead of this and looks the task up again when the second
      // is over.
      BaseLib::Base::PostDelayInMainThread(nullptr, kRetryDelayMs, [serial, removeZip, controller] {
        CUploadPPTFileTask* task = Running(serial);
        if (!task) return;
        // The caller is gone: there is nobody to upload for, and the task ends.
        if (!controller) return task->Finish();
        task->StartUpload(removeZip);
      });
      return;
    }
  } else {
    ZUZ_INFO("[PPTToH5Svr]{}上传成功", m_displayName);
  }
  const QString message =
      error.isEmpty() ? QString("保存%1到服务器成功").arg(m_displayName)
                      : QString("保存%1到服务器失败，再次打开并关闭讲义即可重新上传(042-111.29)").arg(m_displayName);
  if (m_loadingWindowId) Zuz::UIUtil::LoadingWnd::HideLoadingWnd(m_loadingWindowId);
  m_loadingWindowId = 0;
  // The zip goes only at the final outcome, since a retry may have to read it again.
  if (m_removeZip) QFile::remove(m_zipFile);
  if (error.isEmpty() || m_triesLeft < 0) {
    Zuz::UIUtil::ShowToast(message);
  } else {
    // The box opens in a later turn of the main loop with its own copy of the text, because Finish
    // below destroys the task.
    BaseLib::Base::PostDelayInMainThread(nullptr, 0, [text = message + error] {
      Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(nullptr, text, QObject::tr("上传失败"), CZuzMsgBoxWidget::ZuzMsgBox_MB_OK,
                                            true, {}, {}, {}, 0, 1800000);
    });
  }
  Finish();
}

// Leaves the registry, which destroys the task: nothing of it may be used after this.
void CUploadPPTFileTask::Finish() { g_vecPPTUploatTask.erase(m_serial); }

}  // namespace Zuz::Server::PPTConvetToH5Server
