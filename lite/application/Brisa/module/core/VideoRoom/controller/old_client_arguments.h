#pragma once

#include <QStringList>

#include "lite/application/Brisa/interfaces/login.h"

// The older client's command line: each argument "-name=value" as the Base64 of its UTF-8 text, so that no value can
// hold the "||" that joins them on the way to the exit. The lite edition needs the login's four "uid_" keys and gets
// nothing without one of them; the other editions take a missing key as empty. A course id of 0 is left out.
QStringList OldVersionClientArguments(const ILoginCoreController::LoginKeys& keys, bool liteEdition, unsigned termId,
                                      qulonglong courseId);
