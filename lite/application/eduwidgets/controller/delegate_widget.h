#pragma once

#include "lite/application/eduwidgets/custom_ui_base.h"

class QHBoxLayout;
class QIODevice;

class IZuzDelegateFactory {
 public:
  virtual QWidget* createByUi(QIODevice* description, QWidget* parent) = 0;
  virtual QWidget* createByName(const QString& name, QWidget* parent) = 0;

 protected:
  ~IZuzDelegateFactory() = default;
};

// The place for a sub-window. The property "uri" is the path of another designer description or, when "uiDelegate"
// is false, a name that the factory knows.
class ZuzDelegateWidget : public ZuzCustomWidgetBase {
  Q_OBJECT

 public:
  explicit ZuzDelegateWidget(QWidget* parent = nullptr);

  // Not owned. Set before onLoaded.
  void setDelegateCreator(IZuzDelegateFactory* factory) { m_delegateCreator = factory; }
  IZuzDelegateFactory* setDelegateCreator() const { return m_delegateCreator; }

  void onLoaded(const QMap<QString, QVariant>& unused) override;

 private:
  void createTargetWidget();
  QWidget* CreateFromDescription();

  bool m_uiDelegate = true;
  QString m_uri;
  IZuzDelegateFactory* m_delegateCreator = nullptr;
  QHBoxLayout* const m_layout;
};
