#include "lite/application/Brisa/util/net/http_mgr.h"

#include "lite/framework/edubase/network/network_thread.h"

namespace Zuz::Net {

CZuzNetworkAccessManger* GetHttpMgrInstance() {
  static auto* const manager = new CZuzNetworkAccessManger;
  return manager;
}

}  // namespace Zuz::Net
