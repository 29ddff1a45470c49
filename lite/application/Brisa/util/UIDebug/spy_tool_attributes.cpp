// The spy tool's attribute table: one row per attribute of the selected object, editable rows applied at once.

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "lite/application/Brisa/util/UIDebug/spy_tool_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// Green marks a value that can be edited, grey one that cannot; the reddish tone marks the names
// of the controller rows.
const QColor kEditable(200, 255, 200);
const QColor kReadOnly(200, 200, 200);
const QColor kController(255, 200, 200);
constexpr int kHighlightBlinks = 4;

QString Bool(bool value) { return value ? "true" : "false"; }

// "true" or "false"; anything else is reported and changes nothing.
std::function<void(const QString&)> BoolSetter(std::function<void(bool)> apply) {
  return [apply = std::move(apply)](const QString& text) {
    if (text == "true") return apply(true);
    if (text == "false") return apply(false);
    ZUZ_REPORT(FaultCheck, "0");
  };
}

QString Margins(const QMargins& margins) {
  return zuzSprintfSafeFmt("{},{},{},{}", margins.left(), margins.top(), margins.right(), margins.bottom());
}

}  // namespace

void ZuzSpytoolWindow::SetupAttributeTable() {
  m_tableWidget->setColumnCount(2);
  m_tableWidget->setHorizontalHeaderLabels({"属性", "值"});
  m_tableWidget->horizontalHeader()->setStretchLastSection(true);
  m_tableWidget->horizontalHeader()->setSectionsClickable(false);
  m_tableWidget->verticalHeader()->hide();
  m_tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_tableWidget->setEditTriggers(QAbstractItemView::DoubleClicked);
  // itemChanged is also emitted for changes made by code, which is why OnAttributeEdited ignores
  // what happens while m_filling is set.
  ZUZ_CHECK_AS(FaultCheck,
               connect(m_tableWidget, &QTableWidget::itemChanged, this,
                       [this](QTableWidgetItem* cell) { OnAttributeEdited(cell); }),
               "connection");
}

// Adds a row and files its getter and setter in m_attrItems under the name. Names should therefore
// be unique for one selected object: a second row of the same name replaces the getter of the
// first. The name cell is returned so that the caller can colour it.
QTableWidgetItem* ZuzSpytoolWindow::AddObjectAttributeItem(const QString& name, std::function<QString()> getter,
                                                           std::function<void(const QString&)> setter, bool editable) {
  const int row = m_tableWidget->rowCount();
  m_tableWidget->insertRow(row);
  auto* nameCell = new QTableWidgetItem(name);
  nameCell->setFlags(nameCell->flags() & ~Qt::ItemIsEditable);
  m_tableWidget->setItem(row, 0, nameCell);
  auto* valueCell = new QTableWidgetItem(getter());
  ObjAttrItem& stored = m_attrItems[name];
  if (editable) {
    valueCell->setBackground(kEditable);
    // The tooltip carries the key by which OnAttributeEdited finds the setter. A read-only cell
    // gets none, so a change there leads to no setter.
    valueCell->setToolTip(name);
    stored.setter = std::move(setter);
  } else {
    valueCell->setBackground(kReadOnly);
  }
  stored.getter = std::move(getter);
  m_tableWidget->setItem(row, 1, valueCell);
  return nameCell;
}

void ZuzSpytoolWindow::OnAttributeEdited(QTableWidgetItem* cell) {
  if (m_filling || !cell) return;
  const auto entry = m_attrItems.find(cell->toolTip());
  if (entry == m_attrItems.end() || !entry->second.getter) return;
  const QString typed = cell->text();
  // The getter is asked for the live value first, so typing what the object already has does not
  // call the setter.
  if (typed != entry->second.getter() && entry->second.setter) entry->second.setter(typed);
}

void ZuzSpytoolWindow::showObjectAttribute() {
  m_tableWidget->setRowCount(0);
  m_tableWidget->clearContents();
  // Cleared together with the rows, so no setter of the former object stays reachable through an
  // old name. With no current object the table stays empty.
  m_attrItems.clear();
  QObject* current = CurrentObject();
  if (!current) return;
  highLightTheObject();
  m_blinkCount = kHighlightBlinks;
  // Must be set before the first row: inserting and colouring cells emits itemChanged, which would
  // otherwise be taken for typing by the user. A return between here and the reset below would
  // leave editing switched off.
  m_filling = true;

  // Every getter and setter holds the object through a guarded pointer: it may die while the table shows it.
  const QPointer<QObject> object(current);
  // Shown in hexadecimal and decimal, such as "0x1f40  8000". After the object's death the guarded
  // pointer yields zero.
  AddObjectAttributeItem(
      "QObjecAddress",
      [object] { return zuzSprintfSafeFmt("{0:#x}  {0}", reinterpret_cast<uintptr_t>(object.data())); }, {}, false);
  // Only objects that carry this property get the two controller rows. If it is a dynamic one, the
  // loop further down lists it again under its own name.
  if (current->property("__uicontroller_class__").isValid()) {
    AddObjectAttributeItem(
        "HostByControllerClass",
        [object] { return object ? object->property("__uicontroller_class__").toString() : QString(); }, {}, false)
        ->setBackground(kController);
    AddObjectAttributeItem(
        "HostByControllerName",
        [object] { return object ? object->property("__uicontroller_name__").toString() : QString(); }, {}, false)
        ->setBackground(kController);
  }
  // For a class declared without Q_OBJECT the meta-object is that of the nearest base that has it,
  // so the name of that base appears.
  AddObjectAttributeItem(
      "ClassName", [object] { return object ? QString(object->metaObject()->className()) : QString(); }, {}, false);
  AddObjectAttributeItem(
      "QObjectName", [object] { return object ? object->objectName() : QString(); },
      [object](const QString& text) {
        if (object) object->setObjectName(text);
      },
      true);
  // An object is either a widget or a layout, so names that both functions use, such as Geometry
  // and ContentsMargins, cannot collide.
  if (auto* widget = qobject_cast<QWidget*>(current)) AddWidgetRows(widget);
  if (auto* layout = qobject_cast<QLayout*>(current)) AddLayoutRows(layout);

  // Values are read as text; a type that QVariant cannot turn into a string, such as QSize, shows
  // as empty.
  for (const QByteArray& property : current->dynamicPropertyNames()) {
    AddObjectAttributeItem(
        QString::fromUtf8(property),
        [object, property] { return object ? object->property(property).toString() : QString(); }, {}, false);
  }
  m_filling = false;
  m_tableWidget->resizeColumnToContents(0);
}

void ZuzSpytoolWindow::AddWidgetRows(QWidget* current) {
  const QPointer<QWidget> widget(current);
  // Wraps a function on the widget into a getter that answers an empty text once the widget is
  // gone, so the functions passed in need no check of their own.
  const auto read = [widget](auto value) { return [widget, value] { return widget ? value(*widget) : QString(); }; };
  const auto rect = [](const QRect& r) {
    return zuzSprintfSafeFmt("pos:{},{}  size:{},{}", r.x(), r.y(), r.width(), r.height());
  };
  AddObjectAttributeItem("Geometry", read([rect](QWidget& w) { return rect(w.geometry()); }), {}, false);
  AddObjectAttributeItem("FrameGeometry", read([rect](QWidget& w) { return rect(w.frameGeometry()); }), {}, false);
  AddObjectAttributeItem(
      "minimumSize", read([](QWidget& w) { return zuzSprintfSafeFmt("{},{}", w.minimumWidth(), w.minimumHeight()); }),
      {}, false);
  AddObjectAttributeItem("ContentsMargins", read([](QWidget& w) { return Margins(w.contentsMargins()); }), {}, false);
  AddObjectAttributeItem(
      "maximumSize", read([](QWidget& w) { return zuzSprintfSafeFmt("{},{}", w.maximumWidth(), w.maximumHeight()); }),
      {}, false);
  // Builds a setter that accepts only "true" and "false" and checks the widget at the time of the
  // edit. The parameter is a plain function pointer, so the lambdas passed to it may capture
  // nothing.
  const auto apply = [widget](void (*change)(QWidget&, bool)) {
    return BoolSetter([widget, change](bool on) {
      if (widget) change(*widget, on);
    });
  };
  // isVisible also depends on the parents: under a hidden parent it reads false even after "true"
  // has been applied, and the widget appears together with the parent.
  AddObjectAttributeItem("Visible", read([](QWidget& w) { return Bool(w.isVisible()); }),
                         apply([](QWidget& w, bool on) { w.setVisible(on); }), true);
  AddObjectAttributeItem("Enable", read([](QWidget& w) { return Bool(w.isEnabled()); }),
                         apply([](QWidget& w, bool on) { w.setEnabled(on); }), true);
  AddObjectAttributeItem("TransparentForMouseEvents",
                         read([](QWidget& w) { return Bool(w.testAttribute(Qt::WA_TransparentForMouseEvents)); }),
                         apply([](QWidget& w, bool on) { w.setAttribute(Qt::WA_TransparentForMouseEvents, on); }),
                         true);
  AddObjectAttributeItem(
      "StyleSheet", read([](QWidget& w) { return w.styleSheet(); }),
      [widget](const QString& text) {
        if (widget) widget->setStyleSheet(text);
      },
      true);
  AddObjectAttributeItem("Layout", read([](QWidget& w) {
                           return w.layout() ? QString(w.layout()->metaObject()->className()) + "  [" +
                                                   w.layout()->objectName() + "]"
                                             : QString("null");
                         }),
                         {}, false);

  if (auto* label = qobject_cast<QLabel*>(current)) {
    const QPointer<QLabel> guarded(label);
    AddObjectAttributeItem(
        "Text", [guarded] { return guarded ? guarded->text() : QString(); },
        [guarded](const QString& text) {
          if (guarded) guarded->setText(text);
        },
        true);
    AddObjectAttributeItem(
        "pixmapSize",
        [guarded] {
          // A label without a picture gives a null pixmap, so the row reads "0,0".
          const QPixmap picture = guarded ? guarded->pixmap(Qt::ReturnByValue) : QPixmap();
          return zuzSprintfSafeFmt("{},{}", picture.width(), picture.height());
        },
        {}, false);
  }
  if (auto* button = qobject_cast<QAbstractButton*>(current)) {
    const QPointer<QAbstractButton> guarded(button);
    AddObjectAttributeItem(
        "iconSize",
        [guarded] {
          return guarded ? zuzSprintfSafeFmt("{},{}", guarded->iconSize().width(), guarded->iconSize().height())
                         : QString();
        },
        [guarded](const QString& text) {
          // Empty parts are kept, so "24" is one part and fails the test below, while "24," is two
          // and sets 24 by 0, since toInt gives 0 for an empty text.
          const QStringList strsize = text.split(",", Qt::KeepEmptyParts);
          ZUZ_REQUIRE(strsize.size() == 2);
          if (guarded) guarded->setIconSize(QSize(strsize[0].toInt(), strsize[1].toInt()));
        },
        true);
    AddObjectAttributeItem(
        "text", [guarded] { return guarded ? guarded->text() : QString(); },
        [guarded](const QString& text) {
          if (guarded) guarded->setText(text);
        },
        true);
    AddObjectAttributeItem(
        "Checkable", [guarded] { return guarded ? Bool(guarded->isCheckable()) : QString(); },
        [guarded](const QString& text) {
          // Unlike Visible, any text but "true" counts as false.
          if (guarded) guarded->setCheckable(text == "true");
        },
        true);
    AddObjectAttributeItem(
        "Checked", [guarded] { return guarded ? Bool(guarded->isChecked()) : QString(); },
        [guarded](const QString& text) {
          // Qt ignores this on a button that is not checkable, so Checkable has to be true first.
          if (guarded) guarded->setChecked(text == "true");
        },
        true);
  }
  if (auto* stack = qobject_cast<QStackedWidget*>(current)) {
    const QPointer<QStackedWidget> guarded(stack);
    AddObjectAttributeItem(
        "currentIndex", [guarded] { return guarded ? QString::number(guarded->currentIndex()) : QString(); },
        [guarded](const QString& text) {
          // A text that is no number becomes 0 and selects the first page; an index without a page
          // changes nothing.
          if (guarded) guarded->setCurrentIndex(text.toInt());
        },
        true);
  }
}

void ZuzSpytoolWindow::AddLayoutRows(QLayout* current) {
  const QPointer<QLayout> layout(current);
  AddObjectAttributeItem(
      "isEnabled", [layout] { return layout ? Bool(layout->isEnabled()) : QString(); },
      [layout](const QString& text) {
        if (layout) layout->setEnabled(text == "true");
      },
      true);
  AddObjectAttributeItem(
      "Spacing", [layout] { return layout ? QString::number(layout->spacing()) : QString(); },
      [layout](const QString& text) {
        if (layout) layout->setSpacing(text.toInt());
      },
      true);
  AddObjectAttributeItem(
      "ContentsMargins", [layout] { return layout ? Margins(layout->contentsMargins()) : QString(); }, {}, false);
  AddObjectAttributeItem(
      "Geometry",
      [layout] {
        // A dead layout yields an empty rectangle, shown as "pos:0,0 size:0,0".
        const QRect r = layout ? layout->geometry() : QRect();
        return zuzSprintfSafeFmt("pos:{},{} size:{},{}", r.x(), r.y(), r.width(), r.height());
      },
      {}, false);
  // The index in the name keeps the keys distinct, even for two children of the same class and
  // name. The text is taken now and held by value, so these rows never touch the children later
  // and do not follow their changes.
  for (int index = 0; index < current->count(); ++index) {
    QLayoutItem* item = current->itemAt(index);
    if (QWidget* widget = item->widget()) {
      const QString text = FormateObjectClassAndName(widget);
      AddObjectAttributeItem(
          zuzSprintfSafeFmt("{}_widget:", index), [text] { return text; }, {}, false);
    } else if (QLayout* inner = item->layout()) {
      const QString text = FormateObjectClassAndName(inner);
      AddObjectAttributeItem(
          zuzSprintfSafeFmt("{}_layout:", index), [text] { return text; }, {}, false);
    } else if (QSpacerItem* spacer = item->spacerItem()) {
      // For example, a third item that is a spacer of 40 by 20 gives the row "2_spacer:" with
      // "size:40,20".
      const QString text = zuzSprintfSafeFmt("size:{},{}", spacer->geometry().width(), spacer->geometry().height());
      AddObjectAttributeItem(
          zuzSprintfSafeFmt("{}_spacer:", index), [text] { return text; }, {}, false);
    }
  }
}
