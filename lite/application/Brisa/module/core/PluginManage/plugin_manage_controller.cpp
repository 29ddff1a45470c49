#include <QProgressBar>
#include <deque>

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/interfaces/plugin_manage.h"
#include "lite/application/Brisa/module/core/PluginManage/plugin_list.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/misc/zip_mgr.h"
#include "lite/application/Brisa/util/net/download.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace Base = BaseLib::Base;

constexpr char kLogTag[] = "PluginManage";
constexpr int kFailed = -1;

struct PluginTask : ListedPlugin {
  ZuzPluginState state = PluginState_Unchecked;
  bool requested = false;
  IPluginManageCoreController::PluginCallBack callback = {};
  QPointer<CZuzRootWindowWidget> m_progressWidget = {};
};

bool HasFailed(ZuzPluginState state) {
  return state == PluginState_DownloadFailed || state == PluginState_VerifyFailed || state == PluginState_UnpackFailed;
}

// Works through the listed plugins one at a time: check, download, verify, unpack.
class CPluginManageCoreController final : public CCoreControllerBase, public IPluginManageCoreController {
 public:
  void OnInitController() override { Listen(&CPluginManageCoreController::OnParloLogin); }

  bool CheckAndDownloadPluginIfNeed(PluginCallBack callback, const std::string& name, bool showProgress,
                                    QWidget* parent) override;
  QString GetPluginDir(const QString& name, bool shared) override;
  bool IsPluginReady(ZuzPluginState state) override {
    return state == PluginState_Current || state == PluginState_Installed;
  }

 private:
  void OnParloLogin(const IJorumCoreController::Evt_LogIn& event);
  void OnPluginList(const Zuz::Net::NetErrorInfo& error, const QString& reply);
  CZuzRootWindowWidget* CreateProgressWidget(QWidget* parent);
  void BeginNextTask();

  // These act on the current task.
  void DoNextStep();
  void CheckFileValid();
  void StartDownloadFile();
  void OnDownloadProgress(qint64 received, qint64 total);
  void OnDownloadResult(int code, const QString& path, const QString& error);
  void CheckDownloadFileMD5InSubThread();
  void UnzipDownloadedFile();
  void UpdatePluginPathAndClearOldVersion();
  // False if the requester wants no more.
  bool Tell(const QString& text, int code = 0, const QString& message = {});
  void CallbackAndDoNextStep(ZuzPluginState state, const QString& text, int code = 0, const QString& message = {});
  void StopAndClearState();

  std::deque<PluginTask> tasks_;  // None is ever removed.
  PluginTask* current_ = nullptr;
  int stops_ = 0;                      // Tells the news of a download that was given up from the present one's.
  std::map<QString, QString> in_use_;  // The folder that this process has been given for each plugin.
  std::map<QString, PluginCallBack> early_requests_;
};

using Controller = CPluginManageCoreController;

void Controller::OnParloLogin(const IJorumCoreController::Evt_LogIn& event) {
  if (event.nResult != 0) return;
  const char* path = Zuz::Core::IsAppForZuz() ? "/cgi-bin/pczuz_qtzuz_plugins" : "/cgi-bin/pczuz_qtplimsoll_plugins";
  Zuz::Net::CallWebCGI(this, "https://" + Zuz::Hosts::ConfigHost() + path,
                       std::bind_front(&Controller::OnPluginList, this));
}

void Controller::OnPluginList(const Zuz::Net::NetErrorInfo& error, const QString& reply) {
  ZUZ_REQUIRE(error.errorCode == 0);
  const auto plugins = ParsePluginList(reply, IsForTeacherOrMgr());
  if (!plugins) return;
  for (const ListedPlugin& plugin : *plugins) {
    PluginTask& task = tasks_.emplace_back(PluginTask{plugin});
    if (const auto request = early_requests_.find(task.name); request != early_requests_.end()) {
      task.callback = request->second;
      task.requested = true;
    }
  }
  BeginNextTask();
}

bool Controller::CheckAndDownloadPluginIfNeed(PluginCallBack callback, const std::string& utf8Name, bool showProgress,
                                              QWidget* parent) {
  const QString name = QString::fromStdString(utf8Name);
  if (in_use_.contains(name) && FS::IsDirectoryExist(in_use_[name])) {
    callback(PluginState_Current, in_use_[name], 0, {});
    return true;
  }
  in_use_.erase(name);

  const auto task = std::ranges::find(tasks_, name, &PluginTask::name);
  if (task == tasks_.end()) {
    early_requests_[name] = std::move(callback);
  } else {
    if (!ZUZ_CHECK(!task->callback.IsCallable())) return false;
    if (!ZUZ_CHECK(!IsPluginReady(task->state)) || HasFailed(task->state)) task->state = PluginState_Unchecked;
    task->callback = std::move(callback);
    task->requested = true;
    if (showProgress && !task->m_progressWidget) task->m_progressWidget = CreateProgressWidget(parent);
  }
  BeginNextTask();
  return true;
}

CZuzRootWindowWidget* Controller::CreateProgressWidget(QWidget* parent) {
  QWidget* wnd = nullptr;
  Zuz::Core::CreateGFObjectInContext(GetContextID(), "://res/ui/classroom/baseprogressbar.ui", &wnd, parent);
  auto* widget = qobject_cast<CZuzRootWindowWidget*>(wnd);
  ZUZ_REQUIRE(widget, nullptr);
  widget->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
  widget->setWindowFlags(widget->windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
  widget->SetRefuseClose(true);
  return widget;
}

void Controller::BeginNextTask() {
  if (current_) return ZUZ_LOG(kLogTag, "BeginNextTask while is checking");
  const auto lastTask = [this](bool (*wanted)(const PluginTask&)) {
    const auto task = std::find_if(tasks_.rbegin(), tasks_.rend(), wanted);
    return task == tasks_.rend() ? nullptr : &*task;
  };
  current_ = lastTask([](const PluginTask& task) { return task.requested; });
  if (!current_)
    current_ =
        lastTask([](const PluginTask& task) { return task.autoDownload && task.state == PluginState_Unchecked; });
  if (!current_) return ZUZ_LOG(kLogTag, "没有插件需要下载");
  DoNextStep();
}

void Controller::DoNextStep() {
  switch (current_->state) {
    case PluginState_Unchecked:
      return CheckFileValid();
    case PluginState_NeedsDownload:
      return StartDownloadFile();
    case PluginState_Downloaded:
      return current_->md5.isEmpty() ? UnzipDownloadedFile() : CheckDownloadFileMD5InSubThread();
    case PluginState_Verified:
      return UnzipDownloadedFile();
    case PluginState_Current:
    case PluginState_Installed:
      UpdatePluginPathAndClearOldVersion();
      return StopAndClearState();
    case PluginState_DownloadFailed:
    case PluginState_VerifyFailed:
    case PluginState_UnpackFailed:
      return StopAndClearState();
    case PluginState_Downloading:
    case PluginState_Unpacking:
      return;
  }
}

void Controller::CheckFileValid() {
  const PluginTask& task = *current_;
  int installed = 0;
  if (!FS::IsDirectoryExist(task.Folder())) {
    ZUZ_LOG(kLogTag, "插件所需版本文件夹\"{}\"不存在", task.Folder());
  } else if (!Base::GetIntConfig(task.VersionKey(), installed, false) || installed != task.version) {
    ZUZ_LOG(kLogTag, "文件不是最新版,本地version为:{},csc配置version为:{}", installed, task.version);
  } else {
    return CallbackAndDoNextStep(PluginState_Current, task.Folder());
  }
  CallbackAndDoNextStep(PluginState_NeedsDownload, {});
}

void Controller::StartDownloadFile() {
  PluginTask& task = *current_;
  if (FS::IsFileExist(task.Archive())) return OnDownloadResult(0, task.Folder(), {});

  const auto whileWanted = [this, stops = stops_](auto handler) {
    return [this, stops, handler](const auto&... news) {
      if (stops == stops_) (this->*handler)(news...);
    };
  };
  // The archive holds code, so either its digest or its transport has to vouch for it.
  const bool trusted = !task.md5.isEmpty() || QUrl(task.url).scheme() == "https";
  if (!trusted ||
      !Zuz::Net::DownLoadFileToPath(task.url, task.Archive(), {this, whileWanted(&Controller::OnDownloadResult)},
                                    {this, whileWanted(&Controller::OnDownloadProgress)})) {
    return CallbackAndDoNextStep(PluginState_DownloadFailed, {}, kFailed, "CreateDownloadTaskFail");
  }
  task.state = PluginState_Downloading;
  if (task.m_progressWidget) task.m_progressWidget->show();
  Tell({});
}

void Controller::OnDownloadProgress(qint64 received, qint64 total) {
  if (current_->state != PluginState_Downloading) return;
  if (received == 0 && total == 0) {
    ZUZ_LOG(kLogTag, "[plugin]OnDownloadProgress serverRsp error: there's no download associated with this request");
    return CallbackAndDoNextStep(PluginState_DownloadFailed, {}, kFailed, "发起下载失败");
  }
  const int percent = total > 0 ? static_cast<int>(received * 100 / total) : 0;
  if (current_->m_progressWidget) {
    auto* ptrprogressBar = current_->m_progressWidget->findChild<QProgressBar*>("PluginProgressBar");
    if (ZUZ_CHECK_POINTER(ptrprogressBar)) ptrprogressBar->setValue(percent);
  }
  Tell(QString::number(percent));
}

void Controller::OnDownloadResult(int code, const QString& path, const QString& error) {
  ZUZ_LOG(kLogTag, "[PluginManage]OnDownloadResult serverRsp error code:{}, errormsg:{}", code, error);
  CallbackAndDoNextStep(code == 0 ? PluginState_Downloaded : PluginState_DownloadFailed, path, code, error);
}

void Controller::CheckDownloadFileMD5InSubThread() {
  Base::PostDelayInSubThread(this, 0, [self = QPointer(this), archive = current_->Archive(), md5 = current_->md5] {
    const bool passed = Util::FS::CheckFileMD5(archive, md5);
    if (!passed) FS::DeleteFileW(archive);
    // Only the main thread can tell whether the controller still lives.
    Base::PostDelayInMainThread(nullptr, 0, [=] {
      if (!self) return;
      if (passed) return self->CallbackAndDoNextStep(PluginState_Verified, archive);
      self->CallbackAndDoNextStep(PluginState_VerifyFailed, {}, kFailed, "文件校验失败");
    });
  });
}

void Controller::UnzipDownloadedFile() {
  PluginTask& task = *current_;
  task.state = PluginState_Unpacking;
  Zuz::Misc::ExtractZipFile(task.Archive(), task.Folder(), true, this, [this, &task](int code) {
    if (code != 0) {
      // Or every later attempt would take the same archive.
      FS::DeleteFileW(task.Archive());
      return CallbackAndDoNextStep(
          PluginState_UnpackFailed, {}, code,
          zuzSprintfSafeFmt("解压已下载压缩包失败,\u00a0请检查C盘空间是否充足{}(042-111.4)", task.Folder()));
    }
    ZUZ_LOG(kLogTag, "Unzip PPTViewerZip success");
    Base::SetIntConfig(task.VersionKey(), task.version, false);
    CallbackAndDoNextStep(PluginState_Installed, task.Folder());
  });
}

// An older version that this process may have loaded stays until the next run.
void Controller::UpdatePluginPathAndClearOldVersion() {
  const QDir installed(current_->Folder());
  const QDir inUse(in_use_.try_emplace(current_->name, current_->Folder()).first->second);
  const QDir root(ListedPlugin::RootFolder(current_->name));
  for (const QString& version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
    QDir folder(root.absoluteFilePath(version));
    if (folder == installed || folder == inUse) continue;
    folder.removeRecursively();
    ZUZ_LOG(kLogTag, "remove old version plugin: {}", folder.path());
  }
}

bool Controller::Tell(const QString& text, int code, const QString& message) {
  // A copy, since the requester may ask again from inside it.
  const PluginCallBack callback = current_->callback;
  return callback.IsCallable() && callback(current_->state, text, code, message);
}

void Controller::CallbackAndDoNextStep(ZuzPluginState state, const QString& text, int code, const QString& message) {
  current_->state = state;
  const bool hasRequester = current_->callback.IsCallable();
  const bool wanted = hasRequester ? Tell(text, code, message) : current_->autoDownload;
  if (!ZUZ_CHECK(code == 0)) {
    ZUZ_ERROR("[PluginManage]下载安装{}过程出现错误,停止, 当前状态:{}", current_->name, state);
  } else if (wanted) {
    return DoNextStep();
  } else {
    ZUZ_LOG(kLogTag, "{}, 下载安装过程停止, 当前状态:{}", hasRequester ? "回调返回false" : "controller已析构", state);
  }
  StopAndClearState();
}

void Controller::StopAndClearState() {
  PluginTask& task = *std::exchange(current_, nullptr);
  ++stops_;
  task.requested = false;
  task.callback = {};
  delete task.m_progressWidget;
  Base::PostDelayInMainThread(this, 0, [this] { BeginNextTask(); });
}

QString Controller::GetPluginDir(const QString& name, bool shared) {
  if (in_use_.contains(name)) return in_use_[name];
  const QString root = ListedPlugin::RootFolder(name, shared);
  if (!FS::IsDirectoryExist(root)) return {};

  const bool installing = current_ && current_->name == name && !IsPluginReady(current_->state);
  unsigned newest = 0;
  QString folder = root;
  for (const QString& entry : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const unsigned version = entry.toUInt();
    if (version <= newest || (installing && std::cmp_equal(version, current_->version))) continue;
    newest = version;
    folder = root + entry + '/';
  }
  // A folder that holds no version is not kept, or a request would take the plugin for installed.
  if (newest != 0) in_use_[name] = folder;
  return folder;
}

ZUZ_REGISTER_CORE_CONTROLLER(CPluginManageCoreController, IPluginManageCoreController);

}  // namespace
