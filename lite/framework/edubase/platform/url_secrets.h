#pragma once

#include <QString>

namespace BaseLib::PlatformUtil {

// A URL or command as it may be logged: the values of "psw=", "uidA2=", "a2_ticket=" and "--tep-token=" become "***".
QString MaskUrlSecrets(QString url);

}  // namespace BaseLib::PlatformUtil
