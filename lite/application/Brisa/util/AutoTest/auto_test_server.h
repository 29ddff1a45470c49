#pragma once

#include <QPointer>
#include <QStringList>
#include <map>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/framework/edubase/context/event.h"

class QTcpServer;
class QTcpSocket;

namespace Zuz::AutoTestUtil {

// The local port through which a test driver works the client: one command, one reply, and a notice whenever a
// message box or a toast shows. It exists only when the process's own arguments give "auto_test_zuz_on_port"; it
// listens on loopback, and talks only to a driver of this machine's user. Main thread.
class CZuzAutoTestServer : public CCoreClassControllerBase {
 public:
  // Requests that other parts of the client answer by setting bHandled.
  struct Evt_RequestLoginByUinAndPsw : ZuzEvent<"RequestLoginByUinAndPsw"> {
    QString strUin;
    QString strPsw;
    bool bHandled = false;  // The request has been passed on; the login may still fail.
  };
  struct Evt_RequestStartPPTFileShare : ZuzEvent<"RequestStartPPTFileShare"> {
    QString strFilePath;
    qint32 nDocType = 0;
    bool bHandled = false;
  };
  struct Evt_RequestStartMediaFilePPTShare : ZuzEvent<"RequestStartMediaFilePPTShare"> {
    QString strFilePath;
    bool bHandled = false;
  };
  struct Evt_RequestExitCurrentShare : ZuzEvent<"RequestExitCurrentShare"> {
    bool bFlag = false;
  };

  explicit CZuzAutoTestServer(QObject* parent = nullptr);
  ~CZuzAutoTestServer() override;

  // Listens on 127.0.0.1. False for port 0, a second start or a port that cannot be had.
  bool StartServer(int port);

  void OnInitController() override;
  void OnSendMsg(const QString& tag, const QString& text);
  void OnMessageBox(const CZuzMsgBoxWidget::Evt_GoloableMessageBoxEvent& event);

  void HandRecvPackage(const QByteArray& package);
  // Carries out one command on the user interface and gives the reply's text. auto_test_commands.cpp.
  QString HandleFunctonCmd(const QString& command, const QStringList& arguments);

  void SendPackageToClient(const QByteArray& package);
  // All of them inside one pair of markers, each followed by the piece separator.
  void SendPackageToClient(const QList<QByteArray>& pieces);

  // Milliseconds since the epoch times 1000, plus a number below 1000.
  static QString GetId();

  // auto_test_widgets.cpp
  static QWidget* FindWindowByName(const QString& name);
  // `name` may be a path of names joined by ">".
  static QWidget* FindChildByName(QWidget* window, const QString& name);
  static void ClickWidgetBySendMouseEvent(QWidget* widget);

  size_t OpenMessageBoxCount() const { return m_messageBoxes.size(); }

 private:
  struct OpenMessageBox {
    QString text;
    QString title;
    QString extra;
    QPointer<CZuzMsgBoxWidget> box;
  };

  void OnNewConnection();
  void OnReadyRead();
  void OnClientClosing();
  // A connection that begins like a web page's request is closed before any of it is read as a command.
  bool PassesHttpCheck();

  // The commands' table and bodies, in auto_test_commands.cpp.
  struct Commands;

  QPointer<QTcpServer> m_server;
  QPointer<QTcpSocket> m_client;
  QPointer<QObject> m_classRoom;
  QByteArray m_buffer;
  bool m_clientChecked = false;  // Its first bytes were no HTTP request line.
  std::map<quint32, OpenMessageBox> m_messageBoxes;
};

// The port that the process's own arguments give after "auto_test_zuz_on_port", or 0. An address that opened the
// client never gives one.
int AutoTestPortFromArguments(const QStringList& arguments);

}  // namespace Zuz::AutoTestUtil
