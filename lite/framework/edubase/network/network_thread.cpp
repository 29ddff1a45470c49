#include "lite/framework/edubase/network/network_thread.h"

#include <QCoreApplication>
#include <QPointer>

#include "lite/framework/edubase/base/async_task.h"
#include "lite/framework/edubase/network/deployment_network_manager.h"

namespace {

// A transfer that makes no progress for this long is aborted.
constexpr int kTransferTimeoutMs = 20'000;

struct CNetworkTaskEvent final : QEvent {
  static constexpr auto kType = static_cast<QEvent::Type>(1002);

  explicit CNetworkTaskEvent(std::function<void()> body) : QEvent(kType), task(std::move(body)) {}

  BaseLib::Base::HandedOver task;
};

}  // namespace

CZuzNetworkAccessManger::CZuzNetworkAccessManger(QObject* /*unused*/) {
  setObjectName("network");
  moveToThread(this);
  start();
}

CZuzNetworkAccessManger::~CZuzNetworkAccessManger() {
  quit();
  wait();
}

void CZuzNetworkAccessManger::run() {
  BaseLib::DeploymentNetworkManager manager;
  manager.setTransferTimeout(kTransferTimeoutMs);
  m_started.set_value(&manager);
  exec();
}

QNetworkAccessManager* CZuzNetworkAccessManger::RawMgr() const { return m_networkMgr.get(); }

void CZuzNetworkAccessManger::ZuzSetProxy(const QNetworkProxy& proxy) {
  PostRunableToNetThread(this, [this, proxy] { m_networkMgr.get()->SetUserProxy(proxy); });
}

void CZuzNetworkAccessManger::PostRunableToNetThread(QObject* receiver, std::function<void()> task) {
  auto* event = new CNetworkTaskEvent([receiver = QPointer(receiver), task = std::move(task)] {
    if (receiver) task();
  });
  event->task.Send();
  QCoreApplication::postEvent(this, event);
}

// The event was made on the sending thread: nothing of it is read here before the hand-over is taken in Run.
void CZuzNetworkAccessManger::customEvent(QEvent* event) {
  if (auto* taskEvt = dynamic_cast<CNetworkTaskEvent*>(event)) taskEvt->task.Run();
  QThread::customEvent(event);
}
