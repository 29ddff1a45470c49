/*
 * Holds one description for each widget class and turns it into the XML template and the widget
 * that a form designer asks for. The subclasses contribute only data; the base class does the work
 * and leaves the making of widgets to the shared factory, with the class name as the key. The
 * collection at the end creates its plug-ins once, and their order there is the order in which
 * they are offered.
 */
#include "lite/application/eduwidgets/designer/plugins.h"

#include <QVariant>

#include "lite/application/eduwidgets/WidgetUtils/widget_factory.h"

namespace {

// The element decides the type that a form loader restores: 30 is written as a number and true as
// a bool, while other types become text.
QString ElementFor(const QVariant& value) {
  if (value.type() == QVariant::Bool) return "bool";
  return value.type() == QVariant::Int ? "number" : "string";
}

}  // namespace

QString ZuzWidgetPlugin::domXml() const {
  QString xml = QString(R"(<ui language="c++"><widget class="%1" name="%2">)").arg(name(), m_description.objectName);
  xml +=
      QString(
          R"(<property name="geometry"><rect><x>0</x><y>0</y><width>%1</width><height>%2</height></rect></property>)")
          .arg(m_description.size.width())
          .arg(m_description.size.height());
  for (const auto& [property, value] : m_description.properties) {
    // A single arg() call fills in all three strings, so a percent sign within a value is not
    // taken for a place marker. The second marker occurs twice, for the opening and the closing
    // tag.
    xml += QString(R"(<property name="%1"><%2>%3</%2></property>)").arg(property, ElementFor(value), value.toString());
  }
  return xml + "</widget></ui>";
}

// The factory chooses by class name, so className must be one that it knows.
QWidget* ZuzWidgetPlugin::createWidget(QWidget* parent) { return Huxa::CreateZuzWidgets(name(), parent, {}); }

ZuzWidgetPlugin::Properties ZuzWidgetPlugin::ControllerProperties() {
  return {{"uiType", ""}, {"uiClass", ""}, {"uiMultipleInstancesName", ""}, {"uiLazyCreate", ""}};
}

// The types of these values matter, because they select the element in the template: write a flag
// as a bool, not as 0 or 1.
CZuzRootWindowWidgetPlugin::CZuzRootWindowWidgetPlugin(QObject* parent)
    : ZuzWidgetPlugin({.className = "CZuzRootWindowWidget",
                       .headerName = "ZuzRootWindowWidget",
                       .objectName = "ZuzRootWin",
                       .size = {700, 500},
                       .properties = {{"titleHeight", 30},
                                      {"boarderWidth", 2},
                                      {"showFullScreenButton", false},
                                      {"showMaxButton", true},
                                      {"showMinButton", true},
                                      {"showCloseButton", true},
                                      {"windowText", "title"},
                                      {"windowIcon", ""},
                                      {"isDarkStyle", true},
                                      {"externStyle", ""}}},
                      parent) {}

ZuzControllerWidgetPlugin::ZuzControllerWidgetPlugin(QObject* parent)
    : ZuzWidgetPlugin({.className = "ZuzControllerWidget",
                       .headerName = "educontrollerwidget",
                       .toolTip = "ZuzControllerWidget host controllers",
                       .objectName = "educontrollerwidget",
                       .properties = ControllerProperties()},
                      parent) {}

// Its area belongs to the web view, so the designer must not drop other widgets into it.
ZuzWebCtrlWidgetPlugin::ZuzWebCtrlWidgetPlugin(QObject* parent)
    : ZuzWidgetPlugin({.className = "ZuzWebCtrlWidget",
                       .headerName = "eduwebctrlwidget",
                       .isContainer = false,
                       .objectName = "ZuzWebCtrlWidget",
                       .properties = ControllerProperties()},
                      parent) {}

ZuzDelegateWidgetPlugin::ZuzDelegateWidgetPlugin(QObject* parent)
    : ZuzWidgetPlugin({.className = "ZuzDelegateWidget",
                       .headerName = "edudelegatewidget",
                       .objectName = "edudelegatewidget",
                       .properties = {{"uiDelegate", true}, {"uri", ""}}},
                      parent) {}

// The plug-ins are children of the collection and are deleted with it.
ZuzWidgetsPlugins::ZuzWidgetsPlugins(QObject* parent)
    : QObject(parent),
      m_plugins{new ZuzControllerWidgetPlugin(this), new ZuzDelegateWidgetPlugin(this),
                new CZuzRootWindowWidgetPlugin(this)} {}
