#pragma once

#include <QString>

// What the client reads from its cached configuration items. Main thread.
namespace Zuz::CSC {

// The server's text, else the bundle's, else the key itself.
QString GetErrorTip(const QString& key);
QString GetErrorTipFromLocalConfig(const QString& key);

bool IsTestEnvironment();

}  // namespace Zuz::CSC
