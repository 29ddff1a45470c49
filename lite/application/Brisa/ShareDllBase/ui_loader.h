#pragma once

#include <QPointer>
#include <QVector>
#include <QtUiTools/QUiLoader>
#include <functional>

#include "lite/application/eduwidgets/controller/delegate_widget.h"

class CCoreControllerBase;
class CZuzContext;
class ZuzUiLoader;

// Gives delegate placeholders their content.
class ZuzDelegateFactory final : public IZuzDelegateFactory {
 public:
  explicit ZuzDelegateFactory(ZuzUiLoader* loader) : m_pLoader(loader) {}

  QWidget* createByUi(QIODevice* description, QWidget* parent) override;
  QWidget* createByName(const QString& name, QWidget* parent) override;

 private:
  ZuzUiLoader* const m_pLoader;
};

// Builds the windows of one context from designer descriptions. A widget named "CT_<interface>[_<instance>]" becomes
// the host of the controller registered for that interface. The instance "AutoName" is numbered, and "ParentName"
// stands for the parent widget's name. Main thread.
class ZuzUiLoader : public QUiLoader {
  Q_OBJECT

 public:
  // Runs before each controller is initialised, and may give it an instance name.
  using ControllerHook = std::function<void(CCoreControllerBase*, const QString& className, QString& name)>;

  explicit ZuzUiLoader(CZuzContext* context, QObject* parent = nullptr);
  ~ZuzUiLoader() override;

  // Null if the description is bad.
  QWidget* load(QIODevice* device, QWidget* parent, const ControllerHook& hook);
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override;

  ZuzDelegateFactory* delegateFactory() { return &m_delegateFactory; }

 private:
  friend class ZuzDelegateFactory;
  class HiddenPluginFolders;

  ZuzUiLoader(CZuzContext* context, QObject* parent, const HiddenPluginFolders&);

  void HostController(QWidget& host, const QString& hostName);
  void AdoptCustomWidget(QWidget& widget);
  void settingCustomHost();
  void AnnounceWindow();

  ControllerHook m_fnControllerCreated;
  CZuzContext* const m_pContext;
  QVector<QPointer<QWidget>> m_customWidgets;
  QVector<QPointer<CCoreControllerBase>> m_pendingControllers;  // Not yet told that their window exists.
  ZuzDelegateFactory m_delegateFactory{this};
  int m_nLoadDepth = 0;
};
