#pragma once

#include <QObject>
#include <functional>

class CCoreControllerBase;
class CZuzContext;
class QIODevice;
class QWidget;

// Builds the windows of one context from designer descriptions, with the controllers that they host.
class ZuzUiLoader : public QObject {
 public:
  // Runs before each controller is initialised, and may give it an instance name.
  using ControllerHook = std::function<void(CCoreControllerBase*, const QString& className, QString& name)>;

  explicit ZuzUiLoader(CZuzContext* context, QObject* parent = nullptr);
  QWidget* load(QIODevice* device, QWidget* parent, const ControllerHook& hook);
};
