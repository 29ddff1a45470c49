#pragma once

#include <QString>
#include <string>

#include "lite/framework/edubase/context/event.h"

class CCoreControllerBase;

// A controller whose window shows a page. The class is in module/webkit/base/web_kit_controller_base.h.
class IUIZuzWebKitControllerBase {
 public:
  // Makes the hosted pages, except the sender's, run one of their functions.
  struct Evt_ZuzCallWebPageFunction : ZuzEvent<"ZuzCallWebPageFunction"> {
    QString strFunctionName;
    QString strCallParam;
    bool bHandled = false;
    const CCoreControllerBase* pSender = nullptr;
  };
  // The reply to a command that a page has sent.
  struct Evt_WebCSResponse : ZuzEvent<"WebCSResponse"> {
    int nErrorCode = 0;
    std::string strCmd;
    std::string strBody;  // The error text unless the code is 0.
  };
  // A listener may leave an answer for the page.
  struct Evt_WebCallZuzIpadHelperIpadPush : ZuzEvent<"WebCallZuzIpadHelperIpadPush"> {
    QString strParam;
    QString strResult;
  };

 protected:
  ~IUIZuzWebKitControllerBase() = default;
};
