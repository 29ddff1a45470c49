#pragma once

#include <QString>

// Guards the servers against a feature that loops. Main thread.
namespace Zuz::Net {

enum RequestType : int { kRequestNormal = 0, kRequestWarn = 1, kRequestDrop = 2 };

// Records a request under a command name or URL. The sixth within two seconds warns, the eleventh is dropped.
RequestType GetRequestType(const QString& key);
// The same, unless the server has switched the check off.
RequestType CheckRequestRate(const QString& key);

}  // namespace Zuz::Net
