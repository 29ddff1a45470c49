#pragma once

// The web container's application object. It belongs to the container, which is loaded at run time.
class IZuzWebApp {
 public:
  virtual void CloseAllWebView() = 0;

 protected:
  ~IZuzWebApp() = default;
};
