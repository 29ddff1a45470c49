#pragma once

#include <gmock/gmock.h>
#include <QMap>
#include <deque>

#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "tests/support/wait.h"

// What the core services asked of the windows and the request layer. The test program defines those functions itself.
struct Surroundings {
  struct Command {
    std::string name;
    std::string body;
    Zuz::Net::CSReplyCallBack reply;
  };

  struct WebCall {
    void Reply(const QString& text, int errorCode = 0) const { callback({errorCode}, text); }

    std::string url;
    std::string body;
    Zuz::Net::WebCGICallBack callback;
  };

  std::vector<std::string> hostEvents;
  std::vector<std::string> notices;  // Toasts and message boxes.
  std::vector<QVariantMap> webPages;
  std::deque<Command> commands;
  std::deque<WebCall> webCalls;
  QMap<QString, QString> serverPairs;
  CZuzMsgBoxWidget::ZuzMsgBoxID answer = CZuzMsgBoxWidget::ZuzMsgBox_IDNO;
};

extern Surroundings world;

// A started client with a new global context and empty settings.
class CoreTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
