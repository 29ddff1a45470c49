#pragma once

#include <QThread>
#include <functional>
#include <future>

class QNetworkAccessManager;
class QNetworkProxy;

namespace BaseLib {
class DeploymentNetworkManager;
}

// The one thread for HTTP work, with the network manager that lives on it. The object itself lives on that thread too.
class CZuzNetworkAccessManger : public QThread {
 public:
  // Starts the thread. It never has a parent.
  explicit CZuzNetworkAccessManger(QObject* unused = nullptr);
  // Ends the thread, so it must be called on another.
  ~CZuzNetworkAccessManger() override;

  // Waits, if need be, until the thread has made the manager. Use the result on the network thread only.
  QNetworkAccessManager* RawMgr() const;

  // Any thread. Applies to the requests of tasks posted afterwards.
  void ZuzSetProxy(const QNetworkProxy& proxy);

  // Any thread. Tasks run in the order of posting; one whose receiver is null or has been destroyed is dropped.
  void PostRunableToNetThread(QObject* receiver, std::function<void()> task);

 protected:
  void run() override;
  void customEvent(QEvent* event) override;

 private:
  std::promise<BaseLib::DeploymentNetworkManager*> m_started;
  const std::shared_future<BaseLib::DeploymentNetworkManager*> m_networkMgr = m_started.get_future();
};
