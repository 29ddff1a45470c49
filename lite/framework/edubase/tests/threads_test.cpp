/*
 * Exercises the ways of running a task on another thread or at a later time, and the network
 * thread built on the same idea. The posting tests queue tasks, destroy a receiver before its task
 * can run and check which tasks ran, where and in what order. The network tests send requests
 * through a manager that lives on its own thread and read what arrives at a local TCP server. The
 * last test fetches a page over TLS under two different authorities.
 */
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <latch>
#include <set>
#include <thread>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/network/deployment_network_manager.h"
#include "lite/framework/edubase/network/network_thread.h"
#include "lite/framework/edubase/tests/framework_test.h"
#include "platform/system/settings.h"
#include "tests/service/test_service.h"

namespace {

using namespace BaseLib::Base;
using test_support::WaitFor;
using testing::ElementsAre;
using Posting = FrameworkTest;

TEST_F(Posting, MainThreadPostsRunLaterInOrderUnlessTheReceiverIsGone) {
  std::vector<int> ran;
  auto receiver = std::make_unique<QObject>();
  PostDelayInMainThread(nullptr, 0, [&] { ran.push_back(1); });
  PostDelayInMainThread(
      receiver.get(), 0, [&] { ran.push_back(2); }, "orphan");
  // Posted from a second thread, but due on the main thread. Its 5 ms delay puts 4 behind 3,
  // although 3 is posted later.
  std::jthread([&] { PostDelayInMainThread(nullptr, 5, [&] { ran.push_back(4); }); }).join();
  PostDelayInMainThread(nullptr, 0, [&] { ran.push_back(3); });
  receiver.reset();
  // Even a delay of 0 must not run the task inside the post. Nothing has run so far, so receiver
  // was gone before task 2 had its turn.
  EXPECT_TRUE(ran.empty());

  ASSERT_TRUE(WaitFor([&] { return ran.size() == 3; }));
  EXPECT_THAT(ran, ElementsAre(1, 3, 4));
  EXPECT_EQ(Traced("[post] main skip run task from orphan for controller not valid"), 1);
}

TEST_F(Posting, SubThreadPostsLeaveTheMainThreadUnlessTheReceiverIsGone) {
  std::atomic<bool> ran_elsewhere = false;
  auto receiver = std::make_unique<QObject>();
  // The 5 ms delay leaves time for the reset below; with no delay the task could run while its
  // receiver is still alive.
  PostDelayInSubThread(
      receiver.get(), 5, [] { ADD_FAILURE(); }, "orphan");
  receiver.reset();
  PostDelayInSubThread(nullptr, 0, [&] { ran_elsewhere = !BaseLib::Debug::IsInMainThread(); });
  EXPECT_TRUE(WaitFor([&] { return ran_elsewhere && Traced("[post] sub skip run task from orphan"); }));
}

TEST_F(Posting, RenderTasksRunInOrderOnOneThread) {
  std::latch gate(1);
  std::vector<int> ran;
  std::set<std::thread::id> threads;
  std::atomic<bool> done = false;
  auto receiver = std::make_unique<QObject>();
  // Holds the render thread until the other tasks are queued and the receiver is gone. Without it
  // task 2 might run before the reset.
  PostTaskToRenderThread(nullptr, [&] { gate.wait(); });
  for (int i = 0; i < 4; ++i) {
    PostTaskToRenderThread(i == 2 ? receiver.get() : nullptr, [&, i] {
      ran.push_back(i);
      threads.insert(std::this_thread::get_id());
    });
  }
  // ran and threads have no lock. This task comes last, and its atomic store makes their contents
  // visible to the main thread once WaitFor sees it.
  PostTaskToRenderThread(nullptr, [&] { done = true; });
  receiver.reset();
  gate.count_down();

  ASSERT_TRUE(WaitFor([&] { return done.load(); }));
  EXPECT_THAT(ran, ElementsAre(0, 1, 3));
  EXPECT_THAT(threads, ElementsAre(testing::Ne(std::this_thread::get_id())));
}

TEST_F(Posting, ATimerRepeatsAndReplacesTheOneInItsSlot) {
  QObject controller;
  QTimer* slot = nullptr;
  int ticks = 0;
  SetTimer(&controller, slot, 1, [] { ADD_FAILURE(); });
  // Uses the same slot before any event is handled, so the first timer must be dropped without
  // having fired once.
  SetTimer(&controller, slot, 1, [&] { ++ticks; });
  ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));
  EraseTimer(slot);
  // The erased timer must be gone at once, not merely stopped: no child may remain on the
  // controller.
  EXPECT_TRUE(controller.children().isEmpty());
}

class NetworkThread : public FrameworkTest {
 protected:
  // No port is given, so the system picks a free one; the tests ask serverPort() for it.
  NetworkThread() { server_.listen(QHostAddress::LocalHost); }

  // The head of the request, as it reaches the server.
  std::string Get(const QString& url) {
    // The manager belongs to the network thread, so get() is called there. url is captured by
    // value, as the task may run after this line has returned.
    network_.PostRunableToNetThread(&network_, [=, this] { network_.RawMgr()->get(QNetworkRequest(url)); });
    if (!WaitFor([&] { return server_.hasPendingConnections(); })) return {};
    QTcpSocket* socket = server_.nextPendingConnection();
    QByteArray head;
    // A GET has no body, so the blank line ends the request. It can arrive in pieces, which are
    // gathered in head. No reply is sent.
    EXPECT_TRUE(WaitFor([&] { return (head += socket->readAll()).endsWith("\r\n\r\n"); }));
    return head.toStdString();
  }

  QTcpServer server_;
  CZuzNetworkAccessManger network_;
};

TEST_F(NetworkThread, AProxySetRightAfterConstructionCarriesTheFirstRequest) {
  network_.ZuzSetProxy({QNetworkProxy::HttpProxy, "127.0.0.1", server_.serverPort()});
  EXPECT_EQ(network_.RawMgr()->thread(), &network_);
  // A full address in the request line is the form used towards a proxy; a direct request would
  // say "GET /a ". The name site.test therefore need not resolve here.
  EXPECT_THAT(Get("http://site.test/a"), testing::StartsWith("GET http://site.test/a "));
  EXPECT_EQ(FailedChecks(), 0);
}

TEST_F(NetworkThread, TheDeploymentsProxyHoldsWhenTheUserHasNone) {
  const platform::system::ScopedSetting proxy("proxy", "127.0.0.1:" + std::to_string(server_.serverPort()));
  network_.ZuzSetProxy(QNetworkProxy::NoProxy);
  EXPECT_THAT(Get("http://site.test/a"), testing::StartsWith("GET http://site.test/a "));
}

// The setting maps the name to the loopback address, so the connection reaches server_, while the
// Host header must keep the name and port from the URL.
TEST_F(NetworkThread, AListedHostIsReachedUnderItsOwnName) {
  Json::Value listed;
  listed["site.test"] = "127.0.0.1";
  const platform::system::ScopedSetting hosts("hosts", listed);
  network_.ZuzSetProxy(QNetworkProxy::NoProxy);
  const QString site = "site.test:" + QString::number(server_.serverPort());
  EXPECT_THAT(Get("http://" + site + "/a"), testing::HasSubstr("Host: " + site.toStdString() + "\r\n"));
}

TEST_F(NetworkThread, TasksWithoutALivingReceiverAreDropped) {
  std::latch gate(1);
  std::atomic<QThread*> ran_on = nullptr;
  auto receiver = std::make_unique<QObject>();
  network_.PostRunableToNetThread(&network_, [&] { gate.wait(); });
  network_.PostRunableToNetThread(receiver.get(), [] { ADD_FAILURE(); });
  // Here a null receiver means the task is dropped, unlike the Post functions above, which run a
  // task posted with nullptr.
  network_.PostRunableToNetThread(nullptr, [] { ADD_FAILURE(); });
  network_.PostRunableToNetThread(&network_, [&] { ran_on = QThread::currentThread(); });
  receiver.reset();
  gate.count_down();
  EXPECT_TRUE(WaitFor([&] { return ran_on == &network_; }));
}

TEST(DeploymentNetworkManager, TrustsTheDeploymentsAuthorityAndNoOther) {
  const service::TestService service;
  // Builds a new manager for each fetch, so the second cannot reuse a connection or an authority
  // from the first. The error is read before the manager goes and takes its reply along.
  const auto fetch = [] {
    BaseLib::DeploymentNetworkManager manager;
    const QNetworkReply* reply = manager.get(QNetworkRequest(QUrl("https://course.test/pages/")));
    EXPECT_TRUE(WaitFor([&] { return reply->isFinished(); }));
    return reply->error();
  };
  EXPECT_EQ(fetch(), QNetworkReply::NoError);

  const service::LocalService stranger(test_support::Home() / "stranger");
  // The service stays the same; only the trusted authority changes to that of an unrelated
  // service, so the handshake has to fail.
  const platform::system::ScopedSetting authority("ca_file", std::string(stranger.ca_file()));
  EXPECT_EQ(fetch(), QNetworkReply::SslHandshakeFailedError);
}

}  // namespace
