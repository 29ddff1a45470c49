#pragma once

#include "lite/application/eduwidgets/custom_ui_base.h"

class IZuzControllerFactory {
 public:
  virtual QObject* create(const QString& className, QWidget* parent, QObject* host) = 0;

 protected:
  ~IZuzControllerFactory() = default;
};

// The place in a designer description for the user-interface controller that its property "uiClass" names.
class ZuzControllerWidget : public ZuzCustomWidgetBase {
  Q_OBJECT

 public:
  explicit ZuzControllerWidget(QWidget* parent = nullptr) : ZuzCustomWidgetBase(parent) {}

  // Not owned. Set before onLoaded.
  void setControllerFactory(IZuzControllerFactory* factory) { m_controllerFactory = factory; }
  IZuzControllerFactory* getControllerFactory() const { return m_controllerFactory; }

  void onLoaded(const QMap<QString, QVariant>& unused) override;

 signals:
  // Once each: during the first show, and in the turn of the event loop that follows it.
  void firstShow();
  void afterShow();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool m_firstShown = false;
  IZuzControllerFactory* m_controllerFactory = nullptr;
};
