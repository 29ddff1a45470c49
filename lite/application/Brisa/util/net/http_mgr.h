#pragma once

class CZuzNetworkAccessManger;

namespace Zuz::Net {

// The thread of all HTTP requests. Made by the first call, and never destroyed.
CZuzNetworkAccessManger* GetHttpMgrInstance();

}  // namespace Zuz::Net
