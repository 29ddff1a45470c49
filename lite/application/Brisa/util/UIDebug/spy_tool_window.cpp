#include "lite/application/Brisa/util/UIDebug/spy_tool_window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/class_factory.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kBlinkTicks = 14;
constexpr int kBlinkMs = 100;
constexpr int kPointerBackMs = 100;
constexpr char kHostClassProperty[] = "__uicontroller_class__";
const QColor kWindowBackground(255, 230, 230);
const QColor kHostText(200, 0, 0);
const QColor kHiddenText(170, 170, 170);
const QColor kLayoutText(100, 100, 200);

QObject* CreateSpyWindow(QObject* host, QObject*) { return new ZuzSpytoolWindow(qobject_cast<QWidget*>(host)); }
const BaseLib::DynamicCreateClass::CRegeditDynamicCreateClassFactoryHelper kRegisteredSpy("ZuzSpytoolWindow",
                                                                                          "IZuzSpytoolWindow",
                                                                                          CreateSpyWindow);

void Check(bool connected) { ZUZ_CHECK_AS(FaultCheck, connected, "connection"); }

}  // namespace

QString ZuzSpytoolWindow::FormateObjectClassAndName(const QObject* object) {
  if (!object) return "nullptr";
  const QString name = object->objectName().isEmpty() ? QString(" (unnamed)") : object->objectName();
  return "[" + QString(object->metaObject()->className()) + "] " + name;
}

ZuzSpytoolWindow::ZuzSpytoolWindow(QWidget* parent) : QMainWindow(parent) {
  qApp->installEventFilter(this);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(200, 200);
  setWindowTitle("好玩的SYP工具 (召唤快捷键F10)");

  m_startBtn = new QToolButton(this);
  m_startBtn->setToolTip("Start spy.");
  m_startBtn->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Check(connect(m_startBtn, &QToolButton::clicked, this, &ZuzSpytoolWindow::StartOrStopEventFilter));
  m_pSearchLineEdit = new QLineEdit(this);
  m_pSearchLineEdit->setPlaceholderText("请输入搜索内容");
  m_pSearchLineEdit->setFixedWidth(450);
  m_pSearchLineEdit->setMaximumWidth(450);
  auto* go = new QPushButton("→", m_pSearchLineEdit);
  go->setFixedSize(22, 22);
  go->setCursor(Qt::PointingHandCursor);
  go->setToolTip("搜索");
  auto* inside = new QHBoxLayout(m_pSearchLineEdit);
  inside->setSpacing(0);
  inside->setContentsMargins(0, 0, 0, 0);
  inside->addStretch();
  inside->addWidget(go);
  QMargins margins = m_pSearchLineEdit->textMargins();
  margins.setRight(go->width());
  m_pSearchLineEdit->setTextMargins(margins);
  Check(connect(go, &QPushButton::clicked, this, &ZuzSpytoolWindow::OnSearchTriger));
  Check(connect(m_pSearchLineEdit, &QLineEdit::returnPressed, this, &ZuzSpytoolWindow::OnSearchTriger));
  Check(connect(m_pSearchLineEdit, &QLineEdit::textChanged, this, &ZuzSpytoolWindow::OnSearchTextChange));
  auto* bar = new QToolBar(this);
  bar->setMovable(false);
  bar->addWidget(m_startBtn);
  auto* spacer = new QWidget(bar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  bar->addWidget(spacer);
  bar->addWidget(m_pSearchLineEdit);
  addToolBar(bar);

  m_centralWidget = new QWidget(this);
  setCentralWidget(m_centralWidget);
  m_treeWidget = new QTreeWidget(m_centralWidget);
  m_treeWidget->setHeaderHidden(true);
  Check(connect(m_treeWidget, &QTreeWidget::currentItemChanged, this, [this] { showObjectAttribute(); }));

  m_contextMenu = new QMenu(this);
  m_contextMenu->addAction("高亮显示", this, &ZuzSpytoolWindow::highLightTheObject);
  m_contextMenu->addAction("监听消息", this, &ZuzSpytoolWindow::listenObjectMessage);
  m_contextMenu->addAction("刷新", this, &ZuzSpytoolWindow::updateObject);

  m_tableWidget = new QTableWidget(m_centralWidget);
  SetupAttributeTable();

  auto* splitter = new QSplitter(Qt::Horizontal, m_centralWidget);
  splitter->addWidget(m_treeWidget);
  splitter->addWidget(m_tableWidget);
  splitter->setStretchFactor(0, 5);
  splitter->setStretchFactor(1, 2);
  auto* layout = new QHBoxLayout(m_centralWidget);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  m_widgetDialog = new QDialog(nullptr);
  m_widgetDialog->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_widgetDialog->setAttribute(Qt::WA_DeleteOnClose);
  m_widgetDialog->setAttribute(Qt::WA_AlwaysStackOnTop);
  m_widgetDialog->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
  m_widgetDialog->setStyleSheet(zuzSprintfSafeFmt("border:{}px solid red", m_borderWidth));
  m_widgetDialog->setWindowOpacity(0.5);
  m_widgetDialog->show();
  Zuz::UIUtil::SetNativeWindowTopMost(m_widgetDialog, true);
  m_widgetDialog->hide();

  m_timer = new QTimer(this);
  m_timer->setInterval(kBlinkMs);
  Check(connect(m_timer, &QTimer::timeout, this, &ZuzSpytoolWindow::onTimerTimeOut));
}

ZuzSpytoolWindow::~ZuzSpytoolWindow() {
  qApp->removeEventFilter(this);
  if (m_widgetDialog) {
    m_widgetDialog->close();
    delete m_widgetDialog.data();
  }
}

void ZuzSpytoolWindow::StartOrStopEventFilter() {
  if (m_started) {
    m_startBtn->setText("▶");
    m_startBtn->setDown(false);
    show();
    raise();
    m_treeWidget->setFocus();
  } else {
    m_pickedItem = nullptr;
    m_startBtn->setText("■");
    m_startBtn->setDown(true);
    hide();
  }
  m_started = !m_started;
  if (m_started) {
    // The widget under the pointer is entered again, so the frame shows at once.
    const QPoint back = QCursor::pos();
    QCursor::setPos(0, 0);
    BaseLib::Base::PostDelayInMainThread(nullptr, kPointerBackMs, [back] { QCursor::setPos(back); });
  }
}

bool ZuzSpytoolWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!m_started || !watched || !watched->isWidgetType()) return QMainWindow::eventFilter(watched, event);
  auto* widget = static_cast<QWidget*>(watched);
  QObject* root = widget;
  while (root->parent()) root = root->parent();
  m_rootObject = root;
  m_pickedObject = widget;
  if (root == this || root == m_widgetDialog || !m_widgetDialog) return QMainWindow::eventFilter(watched, event);

  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      setMinimumSize(1200, 800);
      setMinimumSize(120, 80);
      m_pickedItem = nullptr;
      m_pickedObject = widget;
      findParentWidget();
      StartOrStopEventFilter();
      if (QTreeWidgetItem* picked = m_pickedItem) {
        BaseLib::Base::PostDelayInMainThread(this, 0, [this, picked] {
          if (!m_itemObjects.contains(picked)) return;
          picked->setSelected(true);
          m_treeWidget->scrollToItem(picked);
          m_treeWidget->setCurrentItem(picked);
        });
      }
      return true;
    }
    case QEvent::Enter:
      PlaceFrame(widget->mapToGlobal(QPoint(0, 0)) - QPoint(m_borderWidth, m_borderWidth),
                 widget->size() + QSize(2 * m_borderWidth, 2 * m_borderWidth));
      m_widgetDialog->show();
      return true;
    case QEvent::Leave:
      m_widgetDialog->hide();
      return true;
    default:
      return false;
  }
}

void ZuzSpytoolWindow::findParentWidget() {
  activateWindow();
  m_itemObjects.clear();
  m_objectChildren.clear();
  m_treeWidget->clear();
  m_searchResults.clear();
  if (!m_rootObject) return;
  findAllChildWidget(m_rootObject);
  addTreeWidgetItems(m_rootObject, doAddTreeWidgetItem(m_rootObject, nullptr));
  OnSearchTextChange();
}

void ZuzSpytoolWindow::findAllChildWidget(QObject* object) {
  for (QObject* child : object->children()) {
    m_objectChildren[object].insert(child);
    if (!child->children().isEmpty()) findAllChildWidget(child);
  }
}

void ZuzSpytoolWindow::addTreeWidgetItems(QObject* object, QTreeWidgetItem* item) {
  for (QObject* child : m_objectChildren.value(object)) {
    QTreeWidgetItem* entry = doAddTreeWidgetItem(child, item);
    if (!m_objectChildren.value(child).isEmpty()) addTreeWidgetItems(child, entry);
  }
}

QTreeWidgetItem* ZuzSpytoolWindow::doAddTreeWidgetItem(QObject* object, QTreeWidgetItem* parent) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_treeWidget);
  QString text = FormateObjectClassAndName(object);
  if (object->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(object);
    if (widget->isWindow()) {
      text += " [WinType] [TopLevel] ";
      item->setBackground(0, kWindowBackground);
    }
    if (widget->testAttribute(Qt::WA_NativeWindow)) text += "[NativeWnd] " + QString::number(widget->internalWinId());
    if (const QVariant host = widget->property(kHostClassProperty); host.isValid()) {
      text += "  [HostBy: " + host.toString() + "] ";
      item->setForeground(0, kHostText);
    }
    if (!widget->isEnabled()) text += "[disabled] ";
    if (widget->windowModality() != Qt::NonModal) text += "[modal] ";
    if (widget->isHidden()) {
      text += "[hidden] ";
      item->setForeground(0, kHiddenText);
    }
  } else if (auto* layout = qobject_cast<QLayout*>(object)) {
    item->setForeground(0, kLayoutText);
    if (layout->parentWidget()) text += "   {parent widget: " + FormateObjectClassAndName(layout->parentWidget()) + "}";
  }
  item->setText(0, text);
  m_itemObjects.insert(item, QPointer<QObject>(object));
  if (object == m_pickedObject) m_pickedItem = item;
  return item;
}

void ZuzSpytoolWindow::OnSearchTextChange() {
  ZUZ_REQUIRE(m_treeWidget);
  ZUZ_REQUIRE(m_pSearchLineEdit);
  m_searchResults.clear();
  const QString wanted = m_pSearchLineEdit->text();
  for (QTreeWidgetItemIterator it(m_treeWidget); *it; ++it) {
    if ((*it)->text(0).contains(wanted, Qt::CaseInsensitive)) m_searchResults << *it;
  }
}

void ZuzSpytoolWindow::OnSearchTriger() {
  ZUZ_REQUIRE(m_treeWidget);
  if (m_searchResults.isEmpty()) return Zuz::UIUtil::ShowToast("没有找到符合的widget", 0);
  QTreeWidgetItem* current = m_treeWidget->currentItem();
  QTreeWidgetItem* next = nullptr;
  if (const int k = current ? int(m_searchResults.indexOf(current)) : -1; k >= 0) {
    if (k + 1 < m_searchResults.size()) next = m_searchResults[k + 1];
  } else if (current) {
    for (QTreeWidgetItem* below = m_treeWidget->itemBelow(current); below && !next;
         below = m_treeWidget->itemBelow(below)) {
      if (m_searchResults.contains(below)) next = below;
    }
  }
  m_treeWidget->setCurrentItem(next ? next : m_searchResults.front());
}

QObject* ZuzSpytoolWindow::CurrentObject() const {
  QTreeWidgetItem* current = m_treeWidget ? m_treeWidget->currentItem() : nullptr;
  return current ? m_itemObjects.value(current).data() : nullptr;
}

void ZuzSpytoolWindow::highLightTheObject() {
  ZUZ_REQUIRE(m_treeWidget);
  ZUZ_REQUIRE(m_widgetDialog);
  ZUZ_REQUIRE(m_timer);
  QObject* object = CurrentObject();
  auto* widget = qobject_cast<QWidget*>(object);
  auto* layout = qobject_cast<QLayout*>(object);
  if (!widget && !layout) return;
  m_widgetDialog->hide();
  const QPoint border(m_borderWidth, m_borderWidth);
  if (widget) {
    PlaceFrame(widget->mapToGlobal(QPoint(0, 0)) - border, widget->size());
  } else {
    QWidget* owner = layout->parentWidget();
    PlaceFrame(owner ? owner->mapToGlobal(QPoint(0, 0)) - border : m_widgetDialog->pos(), layout->geometry().size());
  }
  m_timer->start();
}

// Only the border takes part of the screen: where input still reaches a window without a compositor's help, a press
// inside the frame goes to the widget beneath.
void ZuzSpytoolWindow::PlaceFrame(QPoint topLeft, QSize size) {
  m_widgetDialog->move(topLeft);
  m_widgetDialog->resize(size);
  const QRect outer(QPoint(0, 0), size);
  m_widgetDialog->setMask(QRegion(outer) -
                          QRegion(outer.adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth)));
}

void ZuzSpytoolWindow::onTimerTimeOut() {
  ZUZ_REQUIRE(m_widgetDialog);
  if (m_blinkCount == 0) {
    m_blinkCount = kBlinkTicks;
    m_timer->stop();
    m_widgetDialog->hide();
    return;
  }
  --m_blinkCount;
  m_widgetDialog->setVisible(m_blinkCount % 2 == 1);
}

void ZuzSpytoolWindow::updateObject() {
  QObject* object = CurrentObject();
  if (auto* widget = qobject_cast<QWidget*>(object)) widget->update();
  if (auto* layout = qobject_cast<QLayout*>(object)) layout->update();
}

void ZuzSpytoolWindow::contextMenuEvent(QContextMenuEvent* event) { m_contextMenu->exec(event->globalPos()); }
