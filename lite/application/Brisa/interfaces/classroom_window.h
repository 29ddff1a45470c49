#pragma once

class QWidget;

class IUIClassRoomWindowController {
 public:
  virtual QWidget* GetWindow() = 0;
  virtual bool IsEnteringClassRoom() = 0;

 protected:
  ~IUIClassRoomWindowController() = default;
};
