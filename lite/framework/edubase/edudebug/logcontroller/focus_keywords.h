#pragma once

// Lets an automated test ask which of some keywords were logged. Any thread.

#include <QStringList>

namespace BaseLib::Debug {

// Takes one to nine keywords. False while others are active.
bool SetFocusLogKeyword(const QStringList& list);

// Ends the matching and answers "true;" or "false;" for each keyword.
QString VerifyFocusLogKeyword();

namespace detail {
void MatchFocusKeywords(const QString& text);
}

}  // namespace BaseLib::Debug
