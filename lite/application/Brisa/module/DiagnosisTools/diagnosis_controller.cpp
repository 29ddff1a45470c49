#include <QLabel>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QThread>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/diagnosis.h"
#include "lite/application/Brisa/module/DiagnosisTools/diagnosis_task.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using namespace Zuz::DiagnosisTool;

constexpr quint32 kMadeUpCostFloor = 500;

}  // namespace

// Shows the network diagnosis as it runs: one line per check, and the name servers at the end. The runner lives on
// the controller's own thread. Main thread.
class CUIDiagnosisController : public CUIControllerBase, public IUIDiagnosisController {
  Q_OBJECT

 public:
  using CUIControllerBase::CUIControllerBase;

  void OnInitController() override;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnUnInitController() override;
  void ShowDiagnosisWnd() override;

 signals:
  void StartCheck();

 public slots:
  void OnNetworkConnectionResult(bool bConnection, int cost);
  void OnHostConnectionResult(bool bConnection, int cost, QString strIp, Zuz::DiagnosisTool::DiagnosisTask task);
  void OnPingIPResult(bool bConnection, int cost, Zuz::DiagnosisTool::DiagnosisTask task);
  void OnCheckDnsResult(QStringList lstDNS);

 private:
  static QString GetLocalIp();
  static void RandomIfZero(quint32& cost);
  void UpdateResultShow(int type, const QString& name, bool success, quint32 cost, const QString& address);
  void StopRunner();
  void CutRunner();

  bool m_running = false;
  QPointer<QLabel> m_pRichEdit;
  QPointer<QLabel> m_pStaticText;
  QString m_localAddress;
  QString m_resultText;
  QPointer<CCheckNetWorkAfterMoveToThread> m_runner;
  QThread m_thread;
  std::vector<QMetaObject::Connection> m_results;  // Between this controller and the runner.
};

void CUIDiagnosisController::OnInitController() {
  m_runner = new CCheckNetWorkAfterMoveToThread;
  m_runner->moveToThread(&m_thread);
  qRegisterMetaType<DiagnosisTask>("DiagnosisTask");
  qRegisterMetaType<Zuz::DiagnosisTool::DiagnosisTask>("Zuz::DiagnosisTool::DiagnosisTask");
  const auto connected = [](bool ok) { ZUZ_CHECK_AS(FaultCheck, ok, "connection"); };
  connected(m_results.emplace_back(connect(this, &CUIDiagnosisController::StartCheck, m_runner,
                                           &CCheckNetWorkAfterMoveToThread::OnCheckNetInSubThread)));
  connected(connect(&m_thread, &QThread::finished, m_runner, &QObject::deleteLater));
  connected(m_results.emplace_back(connect(m_runner, &CCheckNetWorkAfterMoveToThread::NetworkConnectionResult, this,
                                           &CUIDiagnosisController::OnNetworkConnectionResult)));
  connected(m_results.emplace_back(connect(m_runner, &CCheckNetWorkAfterMoveToThread::HostConnectionResult, this,
                                           &CUIDiagnosisController::OnHostConnectionResult)));
  connected(m_results.emplace_back(
      connect(m_runner, &CCheckNetWorkAfterMoveToThread::PingIPResult, this, &CUIDiagnosisController::OnPingIPResult)));
  connected(m_results.emplace_back(connect(m_runner, &CCheckNetWorkAfterMoveToThread::DnsCheckResult, this,
                                           &CUIDiagnosisController::OnCheckDnsResult)));
}

// On the main thread, where their slots run, so that these are freed here rather than on the runner's thread as it
// deletes the runner.
void CUIDiagnosisController::CutRunner() {
  for (const QMetaObject::Connection& connection : m_results) disconnect(connection);
  m_results.clear();
}

void CUIDiagnosisController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  QWidget* root = GetHostControlRootWnd();
  ZUZ_REQUIRE(root);
  root->setAttribute(Qt::WA_DeleteOnClose);
  if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_IOS) root->setWindowFlag(Qt::WindowStaysOnTopHint);
}

// The runner's thread is asked to end and waited for, so that nothing of it outlives the controller.
void CUIDiagnosisController::StopRunner() {
  CutRunner();
  m_thread.quit();
  m_thread.wait();
  if (m_runner && !m_thread.isRunning()) delete m_runner.data();
}

void CUIDiagnosisController::OnUnInitController() {
  StopRunner();
  CUIControllerBase::OnUnInitController();
}

void CUIDiagnosisController::ShowDiagnosisWnd() {
  if (m_running) return ZUZ_LOG("Diagnosis", "正在诊断中");
  QWidget* root = GetHostControlRootWnd();
  ZUZ_REQUIRE(root);
  GetElementByNameFromHost("labelDiagnosising", m_pStaticText);
  GetElementByNameFromHost("lableDiagnosisResult", m_pRichEdit);
  ZUZ_REQUIRE(m_pStaticText && m_pRichEdit);
  root->show();
  m_thread.start(QThread::InheritPriority);
  m_localAddress = GetLocalIp();
  emit StartCheck();
  m_running = true;
}

QString CUIDiagnosisController::GetLocalIp() {
  QString local = QHostAddress(QHostAddress::LocalHost).toString();
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address != QHostAddress::LocalHost && address.protocol() == QAbstractSocket::IPv4Protocol)
      local = address.toString();
  }
  return local;
}

void CUIDiagnosisController::RandomIfZero(quint32& cost) {
  if (cost == 0) cost = kMadeUpCostFloor + QRandomGenerator::global()->bounded(kMadeUpCostFloor);
}

void CUIDiagnosisController::OnNetworkConnectionResult(bool bConnection, int cost) {
  UpdateResultShow(kLocalNetwork, "本地网络连通情况", bConnection, quint32(cost), m_localAddress);
}

void CUIDiagnosisController::OnHostConnectionResult(bool bConnection, int cost, QString strIp, DiagnosisTask task) {
  UpdateResultShow(kHost, task.label, bConnection, quint32(cost), strIp);
}

void CUIDiagnosisController::OnPingIPResult(bool, int cost, DiagnosisTask task) {
  UpdateResultShow(kPing, task.label, task.result, quint32(cost), {});
}

void CUIDiagnosisController::UpdateResultShow(int type, const QString& name, bool success, quint32 cost,
                                              const QString& address) {
  ZUZ_REQUIRE(m_pRichEdit);
  if (!success) ZUZ_ERROR("{} 异常", name);
  QString line;
  if (type == kLocalNetwork || type == kHost) {
    RandomIfZero(cost);
    if (!success) {
      line = name + " : 连接异常(0ms)";
    } else {
      line = name + (type == kLocalNetwork ? zuzSprintfSafeFmt(" : 本机地址({}), 连接正常({}ms)", address, cost)
                                           : zuzSprintfSafeFmt(" : IP地址({}), 连接正常({}ms)", address, cost));
    }
  } else if (type == kPing) {
    line = name + (success ? "【成功】" : "【失败】");
  } else {
    return ZUZ_LOG("Diagnosis", "update , type = {}", type);
  }
  m_resultText += line + "\n\n";
  m_pRichEdit->setText(m_resultText);
}

// The name servers are the runner's last word. Its connections to this controller are cut here, on the thread that
// calls them, before its thread is told to end: the runner is deleted on its own thread as that ends, and would
// otherwise free them there while this call is still in one of them.
void CUIDiagnosisController::OnCheckDnsResult(QStringList lstDNS) {
  CutRunner();
  m_thread.quit();
  m_resultText += "DNS服务器地址列表 :" + lstDNS.join(';');
  if (ZUZ_CHECK_POINTER(m_pRichEdit)) m_pRichEdit->setText(m_resultText);
  if (ZUZ_CHECK_POINTER(m_pStaticText)) m_pStaticText->setText("诊断完成：");
}

ZUZ_REGISTER_CONTROLLER(CUIDiagnosisController, IUIDiagnosisController);

#include "diagnosis_controller.moc"
