#pragma once

#include <QDialog>
#include <QMap>
#include <QVariant>
#include <QWidget>

// A widget that a designer description configures. The window loader finds it with qobject_cast.
class IZuzCustomUIBase {
 public:
  virtual ~IZuzCustomUIBase() = default;

  // Called once, after the description's properties were set on the widget as dynamic properties.
  virtual void onLoaded(const QMap<QString, QVariant>& unused) = 0;
};
Q_DECLARE_INTERFACE(IZuzCustomUIBase, "IZuzCustomUIBase")

class ZuzCustomDialogBase : public QDialog, public IZuzCustomUIBase {
  Q_OBJECT
  Q_INTERFACES(IZuzCustomUIBase)

 public:
  using QDialog::QDialog;
  void onLoaded(const QMap<QString, QVariant>&) override {}
};

class ZuzCustomWidgetBase : public QWidget, public IZuzCustomUIBase {
  Q_OBJECT
  Q_INTERFACES(IZuzCustomUIBase)

 public:
  using QWidget::QWidget;
  void onLoaded(const QMap<QString, QVariant>&) override {}
};
