#pragma once

#include <QString>

class CCoreControllerBase;

// A chat with another user in the desktop messenger, through a command that the service signs. Main thread.
namespace Zuz::Misc {

// The chat opens when the reply arrives. Returns whether the messenger is known to be installed.
bool StartPCZoqTempChatSession(CCoreControllerBase* controller, quint64 uin, quint64 senderUin);
// Returns whether the id is valid.
bool StartPCZoqTempChatSessionWithOurSelectZoqWnd(CCoreControllerBase* controller, quint64 uin);
bool RunQuillonCmd(const QString& command);
// Has a meaning on Windows only.
inline void RunCmd(const QString& /*program*/, quint32 /*flags*/, const QString& /*arguments*/) {}

}  // namespace Zuz::Misc
