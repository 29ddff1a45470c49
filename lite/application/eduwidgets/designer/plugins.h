/*
 * Answers the form designer's questions about a widget from a constant description, so that a
 * further widget needs only a subclass whose constructor fills one in. The designer gets the
 * collection first, takes the plug-ins from it, and then asks each for its texts, its template and
 * new widgets.
 */
#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// Offers one class of CreateZuzWidgets to the form designer.
class ZuzWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_INTERFACES(QDesignerCustomWidgetInterface)

 public:
  // Also the key for the widget factory and the class in the template, so the three cannot differ.
  QString name() const override { return m_description.className; }
  QString group() const override { return "Zuz Custom Widgets"; }
  QString toolTip() const override { return m_description.toolTip; }
  QString whatsThis() const override { return {}; }
  // The extension is added here, so headerName is given without it.
  QString includeFile() const override { return m_description.headerName + ".h"; }
  QIcon icon() const override { return {}; }
  bool isContainer() const override { return m_description.isContainer; }
  QString domXml() const override;
  QWidget* createWidget(QWidget* parent) override;
  // There is nothing to set up; the flag only lets isInitialized() report that the call was made.
  void initialize(QDesignerFormEditorInterface*) override { m_initialized = true; }
  bool isInitialized() const override { return m_initialized; }

 protected:
  using Properties = QList<std::pair<QString, QVariant>>;
  // Filled with designated initializers: a field with a default may be left out, but those given
  // must keep the order declared here.
  struct Description {
    QString className;
    QString headerName;
    QString toolTip = {};
    bool isContainer = true;
    // Those of a widget that was just placed.
    QString objectName;
    // Becomes the geometry in the template.
    QSize size = {30, 40};
    Properties properties;
  };

  ZuzWidgetPlugin(Description description, QObject* parent) : QObject(parent), m_description(std::move(description)) {}

  // Static, because the subclasses call it while they build the argument for the base constructor,
  // before there is an object.
  static Properties ControllerProperties();

 private:
  const Description m_description;
  bool m_initialized = false;
};

class CZuzRootWindowWidgetPlugin : public ZuzWidgetPlugin {
  Q_OBJECT

 public:
  explicit CZuzRootWindowWidgetPlugin(QObject* parent = nullptr);
};

class ZuzControllerWidgetPlugin : public ZuzWidgetPlugin {
  Q_OBJECT

 public:
  explicit ZuzControllerWidgetPlugin(QObject* parent = nullptr);
};

// Not part of the collection.
class ZuzWebCtrlWidgetPlugin : public ZuzWidgetPlugin {
  Q_OBJECT

 public:
  explicit ZuzWebCtrlWidgetPlugin(QObject* parent = nullptr);
};

class ZuzDelegateWidgetPlugin : public ZuzWidgetPlugin {
  Q_OBJECT

 public:
  explicit ZuzDelegateWidgetPlugin(QObject* parent = nullptr);
};

// What a plug-in loader gets from this library: moc makes qt_plugin_instance and qt_plugin_query_metadata of it.
class ZuzWidgetsPlugins : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

 public:
  explicit ZuzWidgetsPlugins(QObject* parent = nullptr);

  // The collection keeps ownership of the plug-ins; the list only lends them out.
  QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return m_plugins; }

 private:
  const QList<QDesignerCustomWidgetInterface*> m_plugins;
};
