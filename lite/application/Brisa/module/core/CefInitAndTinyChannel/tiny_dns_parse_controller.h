#pragma once

#include <QThread>

#include "lite/application/Brisa/interfaces/tiny_channel.h"
#include "lite/framework/edubase/context/core_controller_base.h"

// Decides on a thread of its own whether the channel should move to another address. It contacts none of them, and so
// never asks for a move.
class PingIpWorker : public QObject {
  Q_OBJECT

 signals:
  void PingIpEnd(bool change, QString address);

 public slots:
  void OnPingIpList(QString addresses);
};

// Fetches the channel's addresses after a login, and has the stored ones probed at the next start. Main thread.
class CTinyDnsParseCoreController : public CCoreControllerBase, public ITinyDnsParseCoreController {
  Q_OBJECT

 public:
  ~CTinyDnsParseCoreController() override { StopWorker(); }

  void OnInitController() override;
  void OnUnInitController() override { StopWorker(); }
  void GetTinyIpList();

 signals:
  // The addresses are joined by "_".
  void StartPingIp(QString addresses);

 private slots:
  void OnPingEnd(bool change, QString address);

 private:
  void ProbeStoredAddresses();
  void StopWorker();
  void OnLogin();

  QThread m_workerThread;
};
