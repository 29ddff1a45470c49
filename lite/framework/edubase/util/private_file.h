#pragma once

#include <QString>

namespace BaseLib::BaseUtil {

// Creates the file and its folder if need be, and makes the file readable and writable by its owner only.
bool EnsurePrivateFile(const QString& path);

}  // namespace BaseLib::BaseUtil
