/*
 * Callers show the window through this interface but cannot delete it, the destructor being
 * protected.
 */
#pragma once

class IUIOpenClassByTermIDWndController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Teacher/OpenClassByTermIDWnd/OpenClassByTermIDWndController.ui";

  virtual void ShowWindow() = 0;

 protected:
  ~IUIOpenClassByTermIDWndController() = default;
};
