#pragma once

#include <QString>
#include <string>

// Who is logged in. Answers are kept once they are known. Main thread; the kept user id may be read on any.
namespace Zuz::Core {

// 0 before login.
quint64 GetSelfTinyID();
void SetSelfTinyID(quint64 id);
quint64 GetParloTinyID();
int GetUidTypeIfFailedReturnNegative();
unsigned GetLoginType();
// The terminal's code, which follows from the platform.
int GetCurrentLoginType();
// This client has none.
std::string GetSSOSTKey();

QString GetSelfNickName();
void SetSelfNickName(const QString& name);
QString GetSelfHeadUrl();
// Sixteen decimal digits, drawn once for the process.
QString GetVisitorID();

}  // namespace Zuz::Core
