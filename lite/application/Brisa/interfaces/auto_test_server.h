#pragma once

#include <QString>

#include "lite/framework/edubase/context/event.h"

namespace Zuz::AutoTestUtil {

// The local port through which automated tests drive the client.
class CZuzAutoTestServer {
 public:
  struct Evt_RequestLoginByUinAndPsw : ZuzEvent<"RequestLoginByUinAndPsw"> {
    QString strUin;
    QString strPsw;
    bool bHandled = false;  // The request has been passed on; the login may still fail.
  };
};

}  // namespace Zuz::AutoTestUtil
