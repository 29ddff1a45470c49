#pragma once

#include <QString>

namespace BaseLib::PlatformUtil {

// A URL, form, cookie line or JSON text as it may be logged: the values of names that look like a key, ticket, token,
// signature, password or cookie become "***". Mask first, then shorten.
QString MaskLoginKeys(QString text);

}  // namespace BaseLib::PlatformUtil
