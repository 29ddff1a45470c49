#pragma once

// The developers' window that names the widget under the pointer. Its class is a widget, and is registered with the
// class factory under this interface's name.
class IZuzSpytoolWindow {
 public:
  virtual bool IsStarted() const = 0;
  virtual void StartOrStopEventFilter() = 0;

 protected:
  ~IZuzSpytoolWindow() = default;
};
