#pragma once

#include <QStringList>
#include <optional>

#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"

class QMouseEvent;

// What the pages of the main windows share: a history for the back button, and a band along the top by which the user
// drags the frameless window.
class CMainPageControllerBase : public CUIZuzWebKitControllerBase {
 public:
  using CUIZuzWebKitControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow(QWidget* host) override;
  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override;
  void OnWebEvent(WebEvent event, int value) override;

 protected:
  CMainPageControllerBase(QWidget* host, QObject* parent, IUIFirstPageWndController::PageType page)
      : CUIZuzWebKitControllerBase(host, parent), m_page(page) {}

  // The first load makes the view, in that mode, and gives it the drag band.
  void Load(const QString& url, bool offScreen = true);
  virtual void OnViewCreated() {}
  void Reload(bool ignoreCache);
  int StepBack();
  void ClearHistory() { m_history.clear(); }

 private:
  void InstallDragEventHandler();
  bool StartsDrag(const QMouseEvent& press, const QWidget& window) const;
  void OnViewMouseEvent(const QMouseEvent& event);

  const IUIFirstPageWndController::PageType m_page;
  QStringList m_history;  // The newest last.
  std::optional<QPoint> m_dragOrigin;
};
