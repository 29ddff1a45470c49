/*
 * Runs the loopback port for one test driver at a time. OnNewConnection admits a socket and resets
 * the buffer; OnReadyRead collects bytes, lets PassesHttpCheck judge the first of them, then cuts
 * out whole packages and hands each to HandRecvPackage, which runs the command and sends the
 * reply. m_client, m_buffer and m_clientChecked describe the current connection and must change
 * together. Apart from this, OnMessageBox keeps the table of open boxes that the click command
 * walks.
 */
#include "lite/application/Brisa/util/AutoTest/auto_test_server.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdlib>
#include <ctime>

#include "lite/application/Brisa/util/AutoTest/auto_test_package.h"
#include "lite/framework/edubase/base/auto_test.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/system/sockets.h"

namespace Zuz::AutoTestUtil {
namespace {

constexpr char kLoginCommand[] = "LoginZoqUserByUinAndPsd";
constexpr int kLoginPasswordArgument = 1;
constexpr int kIdRandomRange = 1000;

quintptr IdOf(const QTcpSocket* socket) { return socket ? socket->socketDescriptor() : 0; }

// What the trace shows of a request: a login's password is left out.
QString Printable(const QString& text, const Request& request) {
  if (request.command != kLoginCommand || request.arguments.size() <= kLoginPasswordArgument) return text;
  QStringList pieces = text.split(kPieceSeparator, Qt::KeepEmptyParts);
  // Piece 0 is the head with the command, so argument 1 is piece 2.
  pieces.removeAt(1 + kLoginPasswordArgument);
  return pieces.join(kPieceSeparator);
}

// Compares the owner of the connection's other end with the user of this process; an owner that
// cannot be found counts as a refusal.
bool IsSameUser(const QTcpSocket& socket) {
  const auto user = platform::system::LoopbackPeerUser(socket.localPort(), socket.peerPort());
  return user && *user == platform::system::CurrentUserId();
}

}  // namespace

CZuzAutoTestServer::CZuzAutoTestServer(QObject* parent) : CCoreClassControllerBase(parent) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  connect(ZuzAutoTestHelp::GetInstance(), &ZuzAutoTestHelp::SendMsg, this, &CZuzAutoTestServer::OnSendMsg);
}

CZuzAutoTestServer::~CZuzAutoTestServer() = default;

QString CZuzAutoTestServer::GetId() {
  return QString::number(QDateTime::currentMSecsSinceEpoch() * kIdRandomRange + std::rand() % kIdRandomRange);
}

bool CZuzAutoTestServer::StartServer(int port) {
  ZUZ_REQUIRE(port != 0, false);
  ZUZ_INFO("[AutoTest] start server on:{}", port);
  ZUZ_REQUIRE(!m_server, false);
  m_server = new QTcpServer(this);
  // The range is tested before the cast, since 65536 would wrap to 0 as a quint16.
  if (!ZUZ_CHECK(port > 0 && port <= 0xFFFF && m_server->listen(QHostAddress::LocalHost, quint16(port)))) {
    // Deleting the server also resets the QPointer, so a later call with another port passes the
    // test above.
    delete m_server;
    return false;
  }
  connect(m_server, &QTcpServer::newConnection, this, &CZuzAutoTestServer::OnNewConnection);
  return true;
}

void CZuzAutoTestServer::OnInitController() {
  Listen<CZuzMsgBoxWidget::Evt_GoloableMessageBoxEvent>(
      [this](const CZuzMsgBoxWidget::Evt_GoloableMessageBoxEvent& event) { OnMessageBox(event); });
}

void CZuzAutoTestServer::OnNewConnection() {
  ZUZ_REQUIRE(m_server);
  QTcpSocket* socket = m_server->nextPendingConnection();
  ZUZ_REQUIRE(socket);
  if (!IsSameUser(*socket)) {
    ZUZ_WARN("[AutoTest] refused a connection from another user, port {}", socket->peerPort());
    socket->abort();
    return socket->deleteLater();
  }
  // The old connection must close while m_client still names it: OnClientClosing ignores any other
  // socket, and would neither clear the buffer nor delete the old one.
  if (m_client) m_client->close();
  ZUZ_INFO("[AutoTest] client connected: {}", IdOf(socket));
  m_client = socket;
  m_buffer.clear();
  m_clientChecked = false;
  connect(socket, &QTcpSocket::readyRead, this, &CZuzAutoTestServer::OnReadyRead);
  connect(socket, &QTcpSocket::aboutToClose, this, &CZuzAutoTestServer::OnClientClosing);
  // A driver that goes away ends the connection as a close does.
  connect(socket, &QTcpSocket::disconnected, this, &CZuzAutoTestServer::OnClientClosing);
}

void CZuzAutoTestServer::OnClientClosing() {
  QTcpSocket* closing = qobject_cast<QTcpSocket*>(sender());
  // One ending can signal twice, by aboutToClose and by disconnected. The first clears m_client,
  // so the second stops here.
  if (!closing || closing != m_client) return;
  ZUZ_INFO("[AutoTest] client close {}", IdOf(closing));
  m_buffer.clear();
  closing->deleteLater();
  m_client.clear();
}

bool CZuzAutoTestServer::PassesHttpCheck() {
  if (m_clientChecked) return true;
  switch (ClassifyFirstBytes(m_buffer)) {
    case HttpStart::kNo:
      return m_clientChecked = true;
    case HttpStart::kUndecided:
      // Too few bytes to tell; they stay in the buffer and are judged again with the next ones.
      return false;
    case HttpStart::kYes:
      ZUZ_WARN("[AutoTest] closed a connection that sent an HTTP request");
      // Closing runs OnClientClosing at once, which clears m_client, so the caller must not use it
      // after a false.
      m_client->close();
      return false;
  }
  return false;
}

void CZuzAutoTestServer::OnReadyRead() {
  ZUZ_REQUIRE(m_client);
  const QByteArray bytes = m_client->readAll();
  if (bytes.isNull()) return ZUZ_ERROR("[AutoTest] failed to receive from client {}", IdOf(m_client));
  m_buffer.append(bytes);
  if (!PassesHttpCheck()) return;
  // A command may close the connection or replace it; what is left belongs to the one that sent it.
  const QPointer<QTcpSocket> current = m_client;
  while (current && current == m_client) {
    // The package leaves the buffer before its command runs, since the command may clear the
    // buffer by closing the connection. One read can hold several packages, or only part of one.
    std::optional<QByteArray> package = TakePackage(m_buffer);
    if (!package) break;
    HandRecvPackage(*package);
  }
}

void CZuzAutoTestServer::HandRecvPackage(const QByteArray& package) {
  const QString text = QString::fromUtf8(package);
  const Request request = ParseRequest(text);
  ZUZ_INFO("[AutoTest] recv client package {}", Printable(text, request));
  QString result = "not handled";
  if (request.understood) result = HandleFunctonCmd(request.command, request.arguments);
  // Every package gets a reply. One that was not understood has no tag or id, so its reply reads
  // "||-->|not handled".
  SendPackageToClient(MakeHead(request.tag, request.id, result).toUtf8());
}

void CZuzAutoTestServer::OnSendMsg(const QString& tag, const QString& text) {
  SendPackageToClient(MakeHead(tag, GetId(), text).toUtf8());
}

void CZuzAutoTestServer::SendPackageToClient(const QByteArray& package) {
  if (!m_client) return ZUZ_INFO("[AutoTest] TcpSocket not connect!");
  ZUZ_INFO("[AutoTest] send to client package {}", QString::fromUtf8(package));
  m_client->write(Frame(package));
  m_client->flush();
}

void CZuzAutoTestServer::SendPackageToClient(const QList<QByteArray>& pieces) {
  ZUZ_INFO("[AutoTest] send to client package: {}", pieces.size());
  ZUZ_REQUIRE(m_client);
  m_client->write(kPackageBegin);
  for (const QByteArray& piece : pieces) m_client->write(piece + kPieceSeparator);
  m_client->write(kPackageEnd);
}

void CZuzAutoTestServer::OnMessageBox(const CZuzMsgBoxWidget::Evt_GoloableMessageBoxEvent& event) {
  ZUZ_INFO("autotest recv msgbox evt: {}, {}", event.strText, event.strTitle);
  const auto key = static_cast<quint32>(reinterpret_cast<quintptr>(event.pWidget));
  if (!event.bShow) {
    m_messageBoxes.erase(key);
    return;
  }
  // A box shown again under the same key replaces its entry. A notice without pMsgBox is not
  // recorded, so the click command cannot reach it.
  if (event.pMsgBox) m_messageBoxes[key] = {event.strText, event.strTitle, event.strExtraText, event.pMsgBox};
}

// Takes "--auto_test_zuz_on_port=9000", the same without "=", or the number as the next argument.
// The first argument that contains the key decides: if its value is no number the result is 0, and
// later arguments are not tried.
int AutoTestPortFromArguments(const QStringList& arguments) {
  constexpr char kKey[] = "auto_test_zuz_on_port";
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const int at = argument.indexOf(kKey);
    if (at < 0) continue;
    QString value = argument.mid(at + int(sizeof kKey - 1));
    if (value.startsWith('=')) value.remove(0, 1);
    if (value.isEmpty() && i + 1 < arguments.size()) value = arguments[i + 1];
    bool number = false;
    const int port = value.toInt(&number);
    return number ? port : 0;
  }
  return 0;
}

}  // namespace Zuz::AutoTestUtil
