#pragma once

#include <QString>
#include <QStringList>

// The classroom's chat, a page beside the video. Main thread.
class IUIWebChatAreaController {
 public:
  // Calls that function of the page with the texts as its arguments.
  virtual void CallChatWebJs(const QString& function, const QStringList& args) = 0;
  // Asks the page to start a private message to the user.
  virtual void SendPrivateMessage(const QString& function, quint64 uin) = 0;
  virtual void ViewStudentDetails(const QString& function) = 0;

 protected:
  ~IUIWebChatAreaController() = default;
};
