#pragma once

#include <gmock/gmock.h>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "tests/service/messaging/commands.h"
#include "tests/service/test_service.h"
#include "tests/support/wait.h"

// A client that is logged in to a local service, with a new global context and empty settings.
//
// Commands and pushes pass through the real request layer to `commands_`, and HTTP goes to `service_`. A lost reply
// times out at once. The rate check is off.
class ClientTest : public testing::Test {
 protected:
  struct Answer {
    int code;
    std::string body;
  };

  explicit ClientTest(quint64 uin = service::Directory::kTeacher);
  ~ClientTest() override;

  // A controller in a new classroom context.
  CCoreClassControllerBase* OpenClassRoom(CZuzContext::ContextType type = CZuzContext::kCourse |
                                                                          CZuzContext::kTeacherOrMgr,
                                          unsigned termId = service::Directory::kTermId);
  // Replaces the server's common pairs with this JSON object.
  static void SetCommonPairs(const std::string& pairs);

  // A callback that adds to `answers_`, and a wait for the next one.
  Zuz::Net::CSReplyCallBack Collect();
  Answer NextAnswer();

  // How many traces so far contain the text.
  int Traced(const QString& text) const { return traces_.filter(text).size(); }

  service::TestService service_;
  service::Commands& commands_ = service_.Use<service::Commands>();
  std::string ticket_;  // The cookie "uid_a2".
  std::deque<Answer> answers_;

 private:
  QStringList traces_;
};
