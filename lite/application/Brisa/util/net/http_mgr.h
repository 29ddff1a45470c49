#pragma once

class QNetworkAccessManager;

namespace Zuz::Net {

// Made by the first call.
QNetworkAccessManager* GetHttpMgrInstance();

}  // namespace Zuz::Net
