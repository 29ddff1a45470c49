#pragma once

#include <QString>
#include <QUrl>

namespace Zuz::Logs {

// The address to open for an uploaded package, with the download signature appended, or an empty one when the
// address is not HTTPS on one of the deployment's storage hosts: a reply comes from another client, and the signature
// must reach no other host.
QUrl SignedDownloadAddress(const QString& address, const QString& signature);

}  // namespace Zuz::Logs
