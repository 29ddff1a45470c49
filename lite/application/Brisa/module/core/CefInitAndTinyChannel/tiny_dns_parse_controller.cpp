#include "lite/application/Brisa/module/core/CefInitAndTinyChannel/tiny_dns_parse_controller.h"

#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/eduproto/proto/svr_tiny_race.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/process.h"
#include "lite/framework/edubase/settings/settings.h"

namespace race = com::quillon::pb::tiny::svr_tiny_race;
using BaseLib::Base::PostDelayInMainThread;

namespace {
constexpr char kAddressesKey[] = "tinyDoMainIpList";
constexpr int kFetchAfterLoginMs = 15000;
}  // namespace

ZUZ_REGISTER_CORE_CONTROLLER(CTinyDnsParseCoreController, ITinyDnsParseCoreController);

void PingIpWorker::OnPingIpList(QString) {
  if (!ZuzGetCommandLine().contains("CustomTinyConnect=")) ZUZ_INFO("【web】 ping tiny 域名成功");
  emit PingIpEnd(false, {});
}

void CTinyDnsParseCoreController::OnInitController() {
  PostDelayInMainThread(this, 0, [this] {
    if (!HasContext() || !Zuz::FunctionSwitch::IsConfigEnableTiny()) return;
    Listen<ILoginCoreController::Evt_OnLogIn>([this] { OnLogin(); });
    ProbeStoredAddresses();
  });
}

void CTinyDnsParseCoreController::ProbeStoredAddresses() {
  std::string addresses;
  BaseLib::Base::GetConfig(kAddressesKey, addresses, false);
  if (addresses.empty()) return;
  auto* worker = new PingIpWorker;
  worker->moveToThread(&m_workerThread);
  connect(&m_workerThread, &QThread::finished, worker, &QObject::deleteLater);
  connect(this, &CTinyDnsParseCoreController::StartPingIp, worker, &PingIpWorker::OnPingIpList);
  connect(worker, &PingIpWorker::PingIpEnd, this, &CTinyDnsParseCoreController::OnPingEnd);
  m_workerThread.start();
  emit StartPingIp(QString::fromStdString(addresses));
}

void CTinyDnsParseCoreController::StopWorker() {
  m_workerThread.quit();
  m_workerThread.wait();
}

void CTinyDnsParseCoreController::OnPingEnd(bool change, QString address) {
  auto* pTinyController = Zuz::Core::FindGlobalController<IInitTinyChannelCoreController>();
  if (ZUZ_CHECK_POINTER(pTinyController)) pTinyController->NeedChangeTinyIp(change, change ? address : QString());
}

void CTinyDnsParseCoreController::OnLogin() {
  auto* tiny = Zuz::Core::FindGlobalController<IInitTinyChannelCoreController>();
  if (tiny && tiny->TinyOk()) PostDelayInMainThread(this, kFetchAfterLoginMs, [this] { GetTinyIpList(); });
}

void CTinyDnsParseCoreController::GetTinyIpList() {
  race::QAppReq request;
  request.set_start_time(Zuz::Core::GetServerTimeInMillisecond());
  Zuz::Net::SendCSRequest(this, "tiny.race.getRace", &request,
                          [](int code, const std::string& cmd, const std::string& body) {
                            race::QAppRsp reply;
                            if (!Zuz::Debug::CheckReply("tiny域名列表", reply, code, cmd, body)) return;
                            QStringList addresses;
                            for (const std::string& each : reply.ip_list()) addresses += QString::fromStdString(each);
                            BaseLib::Base::SetConfig(kAddressesKey, addresses.join('_').toStdString(), false);
                          });
}
