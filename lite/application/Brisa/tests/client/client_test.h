#pragma once

#include <gmock/gmock.h>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "tests/service/messaging/messenger.h"
#include "tests/service/test_service.h"
#include "tests/support/wait.h"

// A client that is logged in to a local service, with a new global context and empty settings.
//
// Commands and pushes pass through the real controllers and the messaging channel to `commands_`, and HTTP goes to
// `service_`. A lost reply times out at once. The rate check is off. The login's last act, with its event and the main
// window, waits for the web container, which the fixture does not start.
class ClientTest : public testing::Test {
 protected:
  struct Answer {
    int code;
    std::string body;
  };

  // With 0 nobody logs in.
  explicit ClientTest(quint64 uin = service::Directory::kTeacher);
  ~ClientTest() override;

  template <class Interface>
  static Interface& Global() {
    return *Zuz::Core::FindGlobalController<Interface>();
  }

  // A controller in a new classroom context.
  CCoreClassControllerBase* OpenClassRoom(CZuzContext::ContextType type = CZuzContext::kCourse |
                                                                          CZuzContext::kTeacherOrMgr,
                                          unsigned termId = service::Directory::kTermId);
  // Replaces the server's common pairs with this JSON object.
  static void SetCommonPairs(const std::string& pairs);

  // A callback that adds to `answers_`, and a wait for the next one.
  Zuz::Net::CSReplyCallBack Collect();
  Answer NextAnswer();

  // Waits until the service has seen every command sent so far, and the pushes that it sent before have come.
  static void Settle();

  // How many traces so far contain the text.
  int Traced(const QString& text) const { return traces_.filter(text).size(); }
  // Those traces, in the order they came.
  QStringList TracesWith(const QString& text) const { return traces_.filter(text); }

  service::TestService service_;
  service::Commands& commands_ = service_.Use<service::Commands>();
  service::Messenger& messenger_ = service_.Use<service::Messenger>();
  std::string ticket_;  // The cookie "uid_a2".
  std::deque<Answer> answers_;

 private:
  void LogIn(quint64 uin);
  static void UseOwnSettings();

  QStringList traces_;
};
