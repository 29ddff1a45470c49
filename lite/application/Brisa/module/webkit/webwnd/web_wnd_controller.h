#pragma once

#include "lite/application/Brisa/interfaces/web_window.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"

// A top-level window that shows one page, which has the whole bridge. Main thread.
class CUIWebWndController : public CUIZuzWebKitControllerBase, public IUIWebWndController {
  Q_OBJECT

 public:
  explicit CUIWebWndController(QWidget* host, QObject* parent = nullptr);

  void ShowWebPage(const QVariantMap& properties) override;
  void Refresh() override;
  void Hide(bool close) override;
  void SetDeleteOnClose() override;
  void OnBeforeCloseWindow(CZuzFunction<void()> callback) override { m_beforeClose = std::move(callback); }

  using CUIZuzWebKitControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow(QWidget* host) override;
  void OnHostWndTitleUpdated(const QString& title) override;

 public slots:
  void OnTitleClicked();

 private:
  void ParseWindowProperties(const QVariantMap& properties);
  bool IsOptionalBoolSet(const QString& key) const { return m_flags.contains(key); }
  bool Flag(const QString& key) const { return m_flags.value(key); }
  void AdjustWindowSize();
  void AdjustButtons();
  void AdjustTitleArea();
  void ShowAndPlace();
  void ApplyTopmost();

  QPointer<CZuzRootWindowWidget> m_hostWnd;
  CZuzFunction<void()> m_beforeClose;
  QString m_strLoadedUrl;

  // As the last call gave them.
  QString m_strUrl;
  QString m_strTitle;
  QString m_strLinkTitleUrl;
  QString m_strBody;
  QString m_strHeader;
  QSize m_pageSize;
  QSize m_minimumSize;
  QPoint m_position;
  // Of all calls so far. A flag that was never given is not the same as false.
  QMap<QString, bool> m_flags;
};
