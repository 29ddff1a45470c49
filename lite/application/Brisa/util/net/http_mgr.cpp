#include "lite/application/Brisa/util/net/http_mgr.h"

#include <QCoreApplication>

#include "lite/framework/edubase/network/network_thread.h"

namespace Zuz::Net {

CZuzNetworkAccessManger* GetHttpMgrInstance() {
  // Its thread ends with the application object; running on, it would use what the toolkit destroys at exit.
  static auto* const manager = [] {
    qAddPostRoutine([] {
      // Through the thread's own queue, so that the requests it deletes as it ends see all that this thread did.
      CZuzNetworkAccessManger* const thread = GetHttpMgrInstance();
      thread->PostRunableToNetThread(thread, [thread] { thread->quit(); });
      thread->wait();
    });
    return new CZuzNetworkAccessManger;
  }();
  return manager;
}

}  // namespace Zuz::Net
