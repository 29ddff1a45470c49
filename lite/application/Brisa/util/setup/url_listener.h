#pragma once

#include <QObject>
#include <QTimer>
#include <optional>

#include "platform/system/url_handover.h"

namespace Zuz::Setup {

// Turns the URLs that the desktop opens into file-open events of the application, once its event loop runs.
class UrlListener : public QObject {
 public:
  UrlListener();

 private:
  void TryToListen();
  void DeliverWaitingUrls();

  std::optional<platform::system::UrlInbox> inbox_;
  std::unique_ptr<QObject> notifier_;  // After the inbox, whose descriptor it watches.
  QTimer retry_;
};

}  // namespace Zuz::Setup
