#pragma once

// The spy tool: in pick mode a red frame follows the pointer over the client's widgets and a press picks the widget
// under it instead of reaching it; the window then shows the object tree of the picked widget's top-level window and
// an editable table of the selected object's attributes. Split by topic: the window and picking (spy_tool_window.cpp)
// and the attribute table (spy_tool_attributes.cpp). Main thread.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>
#include <map>

#include "lite/application/Brisa/interfaces/spy_tool.h"

class QDialog;
class QLineEdit;
class QMenu;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class ZuzSpytoolWindow : public QMainWindow, public IZuzSpytoolWindow {
  Q_OBJECT

 public:
  struct ObjAttrItem {
    std::function<QString()> getter;
    std::function<void(const QString&)> setter;
  };

  explicit ZuzSpytoolWindow(QWidget* parent = nullptr);
  ~ZuzSpytoolWindow() override;

  static QString FormateObjectClassAndName(const QObject* object);

 public slots:
  void findParentWidget();
  void highLightTheObject();
  void listenObjectMessage() {}
  void updateObject();
  void onTimerTimeOut();
  void StartOrStopEventFilter() override;
  bool IsStarted() const override { return m_started; }
  void OnSearchTextChange();
  void OnSearchTriger();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void showObjectAttribute();
  QTableWidgetItem* AddObjectAttributeItem(const QString& name, std::function<QString()> getter,
                                           std::function<void(const QString&)> setter, bool editable);
  void OnAttributeEdited(QTableWidgetItem* cell);
  void SetupAttributeTable();
  void AddWidgetRows(QWidget* widget);
  void AddLayoutRows(class QLayout* layout);
  void findAllChildWidget(QObject* object);
  void addTreeWidgetItems(QObject* object, QTreeWidgetItem* item);
  QTreeWidgetItem* doAddTreeWidgetItem(QObject* object, QTreeWidgetItem* parent);
  QObject* CurrentObject() const;
  void PlaceFrame(QPoint topLeft, QSize size);

  QWidget* m_centralWidget = nullptr;
  QTreeWidget* m_treeWidget = nullptr;
  QTableWidget* m_tableWidget = nullptr;
  QPointer<QDialog> m_widgetDialog;
  QTimer* m_timer = nullptr;
  QToolButton* m_startBtn = nullptr;
  QPointer<QLineEdit> m_pSearchLineEdit;
  QMenu* m_contextMenu = nullptr;
  QHash<QTreeWidgetItem*, QPointer<QObject>> m_itemObjects;
  QHash<QObject*, QSet<QObject*>> m_objectChildren;
  QObject* m_rootObject = nullptr;
  QObject* m_pickedObject = nullptr;
  QTreeWidgetItem* m_pickedItem = nullptr;
  int m_blinkCount = 14;
  int m_borderWidth = 2;
  bool m_started = false;
  bool m_filling = false;
  std::map<QString, ObjAttrItem> m_attrItems;
  QList<QTreeWidgetItem*> m_searchResults;
};
