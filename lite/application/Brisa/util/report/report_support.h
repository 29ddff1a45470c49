#pragma once

#include <QString>

namespace Json {
class Value;
}

// What the kinds of report share.
namespace Zuz::Report {

// One compact line with its line end.
QString JsonLine(const Json::Value& value);
// A report is on unless the server's pair says something other than "1".
bool IsEnabledByServer(const char* key);
const char* PlatformCode();

}  // namespace Zuz::Report
