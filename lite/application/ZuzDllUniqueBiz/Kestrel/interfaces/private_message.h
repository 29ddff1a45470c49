/*
 * Abstract access to the private-message window: callers show, hide and query it and give it a
 * page address, while the unread count travels as an event.
 */
#pragma once

#include "lite/application/Brisa/interfaces/first_page.h"

class IUIPrivateMessageWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/GolobalControllers/PrivateMessageWnd/PrivateMessageWnd.ui";

  struct Evt_SetPrivateMessageNumber : ZuzEvent<"SetPrivateMessageNumber"> {
    unsigned count = 0;  // Unread.
  };
  using Evt_AppCacheCleaned = IUIFirstPageWndController::Evt_AppCacheCleaned;

  virtual void ShowOrHide(bool hide, bool moveToButton, bool reloadHome) = 0;
  virtual bool isPrivateMsgWndActive() = 0;
  // The first address given without `show` becomes the window's home.
  virtual void setPrivateMessageWndUrl(const QString& url, unsigned paddingLeft, unsigned paddingRight, bool show) = 0;

 protected:
  // Protected and non-virtual, so code holding only this interface cannot delete the window
  // through it.
  ~IUIPrivateMessageWndController() = default;
};
