#pragma once

#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"

// What the roll-call and raise-hands windows share: the service's roll-call page, which hears every hands-up state
// change and asks for the teacher's business information, the reload button in the title area, and hiding when the
// class has no teacher. Main thread.
class CHandsupV2RollCallPage : public CUIZuzWebKitControllerBase {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow(QWidget* host) override;
  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override;

  // Hands the business information to the page function that the parameter names.
  QString JsInvoke_ZuzGetTarnTeaBusinessInfo(const QString& param);

 protected:
  // The page's address after the site: term id and app id fill its two "{}".
  virtual const char* PagePathFormat() const = 0;
  // The window's own closing rule, once the page is loading.
  virtual void SetUpClosing(CZuzRootWindowWidget& root) = 0;
  // The window frame, which a class without a teacher hides.
  virtual QWidget* Frame() const = 0;

  void ShowCentred();
};
