#pragma once

#include "lite/framework/edubase/context/event.h"

class IUIZuzWebKitControllerBase {
 public:
  // Makes the hosted pages run one of their functions.
  struct Evt_ZuzCallWebPageFunction : ZuzEvent<"ZuzCallWebPageFunction"> {
    QString function;
    QString argument;
  };

 protected:
  ~IUIZuzWebKitControllerBase() = default;
};
