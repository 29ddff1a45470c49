#include "lite/application/Brisa/util/net/http_mgr.h"

#include <QCoreApplication>

#include "lite/framework/edubase/network/network_thread.h"

namespace Zuz::Net {

CZuzNetworkAccessManger* GetHttpMgrInstance() {
  // Its thread ends with the application object; running on, it would use what the toolkit destroys at exit.
  static auto* const manager = [] {
    qAddPostRoutine([] {
      GetHttpMgrInstance()->quit();
      GetHttpMgrInstance()->wait();
    });
    return new CZuzNetworkAccessManger;
  }();
  return manager;
}

}  // namespace Zuz::Net
