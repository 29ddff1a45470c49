/*
 * Collects trace messages in one list in memory and shows the matching ones in a table that fills
 * in batches. A message enters through addMessage, and a Qt message reaches the traces through
 * ZuzMessageOutput; it is stored even while the window is hidden. Rows are made only for items
 * marked pending: a filter change empties the table, marks the list afresh and lets the model's
 * fetchMore append rows through addItemIntoListView, and scrolling asks for more. The widgets are
 * built on the first show, so code that can run earlier has to reckon with null pointers.
 */
#include "lite/application/Brisa/util/UIDebug/error_collector_dialog.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>

#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/framework/edubase/base/application_host.h"
#include "lite/framework/edubase/base/auto_test.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edudebug/logcontroller/log_writer.h"

namespace {

constexpr int kLongestShown = 102400;
constexpr int kBatchSize = 100;
constexpr int kDroppedAtOnce = 1000;
constexpr int kTallScreen = 960;
constexpr int kDesktopCategory = 0;

ZuzErrorCollectorDialog* s_pZuzErrorCollectorDialog = nullptr;
// Number of stored messages above which the oldest are dropped; the constructor raises it from
// 3000 to 30000 where the developer marker exists.
int SAVE_INFO_SIZE = 3000;

// Ties one bit of a message type to the caption of its filter box, the text in the type column and
// the row colour. A message may carry several bits.
struct Kind {
  int bit;
  const char* caption;
  const char* typeText;
  const char* colour;
};
// In the order in which a row's type text is chosen.
constexpr Kind kKinds[] = {
    {ZUZ_LOG_ERROR, "错误", "错误", "#CF0000"},   {ZUZ_LOG_WARNING, "警告", "警告", "#794300"},
    {ZUZ_LOG_PROTO, "协议", "协议", "#407000"},   {ZUZ_LOG_QT, "QT框架", "QT", "#038F8F"},
    {ZUZ_LOG_INFO, "信息", "信息", "#207BA3"},    {ZUZ_LOG_REPORT, "上报", "上报", "#9B00AC"},
    {ZUZ_LOG_SDK, "音视频", "音视频", "#6C0178"}, {ZUZ_LOG_VERBOSE, "日志", "日志", "#777777"},
    {ZUZ_LOG_WEB, "Web", "Web", "#4B4291"},
};

// The bit must stand in kKinds: the search result is dereferenced without a test for the end.
const Kind& KindOf(int bit) { return *std::ranges::find(kKinds, bit, &Kind::bit); }

}  // namespace

ZuzErrorCollectorDialog* ZuzErrorCollectorDialog::Instance() { return s_pZuzErrorCollectorDialog; }

ZuzErrorCollectorDialog::ZuzErrorCollectorDialog(QWidget* parent) : CZuzRootWindowWidget(parent) {
  setObjectName("ZuzErrorCollectorDialog");
  ZUZ_CHECK_AS(FaultCheck, s_pZuzErrorCollectorDialog == nullptr, "s_pZuzErrorCollectorDialog == nullptr");
  // The instance has to be set before the handler is installed, since ZuzMessageOutput drops
  // whatever arrives while there is none.
  s_pZuzErrorCollectorDialog = this;
  qInstallMessageHandler(ZuzMessageOutput);

  setWindowIcon(QIcon(":/pic/D12_normal_16.ico"));
  const bool developer = BaseLib::Debug::IsDebugKeyExist_WithCache();
  setWindowTitle(developer ? zuzSprintfSafeFmt("强大的错误收集器 {} {} (召唤快捷键F9)", Zuz::Core::GetSelfNickName(),
                                               quint64(Zuz::Core::GetSelfTinyID()))
                           : QString("【注意】没有开发者权限，错误收集器无内容"));
  setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  const QScreen* screen = QGuiApplication::primaryScreen();
  resize(screen && screen->availableGeometry().height() > kTallScreen ? QSize(1600, 840) : QSize(800, 600));
  if (developer) SAVE_INFO_SIZE *= 10;
}

ZuzErrorCollectorDialog::~ZuzErrorCollectorDialog() {
  // The Qt handler stays installed; with the pointer cleared it returns at once instead of going
  // on without a dialog.
  if (s_pZuzErrorCollectorDialog == this) s_pZuzErrorCollectorDialog = nullptr;
}

std::vector<QPointer<QCheckBox>> ZuzErrorCollectorDialog::TypeBoxes() const {
  return {m_protocolCheckBox, m_QTCheckBox,    m_webCheckBox,    m_logCheckBox,       m_inforCheckBox,
          m_warningCheckBox,  m_errorCheckBox, m_reportCheckBox, m_audioVideoCheckBox};
}

void ZuzErrorCollectorDialog::SetupUi() {
  if (BaseLib::ICoreApplicationHost* host = Zuz::Core::GetApplicationHost())
    host->OnZuzWidgetCreate(this, BaseLib::ICoreApplicationHost::EWT_Normal);

  const auto box = [this](const QString& caption, bool checked) {
    auto* check = new QCheckBox(caption, this);
    check->setChecked(checked);
    return check;
  };
  m_selectAllCheckBox = box("全选", false);
  m_protocolCheckBox = box(KindOf(ZUZ_LOG_PROTO).caption, false);
  m_QTCheckBox = box(KindOf(ZUZ_LOG_QT).caption, true);
  m_webCheckBox = box(KindOf(ZUZ_LOG_WEB).caption, false);
  m_logCheckBox = box(KindOf(ZUZ_LOG_VERBOSE).caption, false);
  m_inforCheckBox = box(KindOf(ZUZ_LOG_INFO).caption, true);
  m_warningCheckBox = box(KindOf(ZUZ_LOG_WARNING).caption, true);
  m_errorCheckBox = box(KindOf(ZUZ_LOG_ERROR).caption, true);
  m_reportCheckBox = box(KindOf(ZUZ_LOG_REPORT).caption, false);
  m_audioVideoCheckBox = box(KindOf(ZUZ_LOG_SDK).caption, false);
  m_filterLineEdit = new QLineEdit(this);
  m_filterLineEdit->setFixedSize(180, 25);
  m_filterLineEdit->setStyleSheet("QLineEdit{border:1px solid black;} QLineEdit:hover{border:2px solid #60c8fd;}");
  m_clearButton = new QPushButton("清空界面", this);
  m_clearButton->setFixedSize(100, 25);
  m_clearButton->setStyleSheet(
      "QPushButton{border-radius:5px;border:1px solid black;} QPushButton:hover{background:#bce1f2;}");
  m_autoScrollCheckBox = box("自动滚动", true);
  m_regexCheckBox = box("正则表达式过滤", false);
  m_regexCheckBox->setObjectName("RegexpsMatchCheckBox");

  auto* controls = new QHBoxLayout;
  controls->setContentsMargins(0, 5, 0, 5);
  controls->setSpacing(15);
  controls->addWidget(m_selectAllCheckBox);
  for (const auto& each : TypeBoxes()) controls->addWidget(each);
  // On the desktop category both names point to the same row, so everything lands on one line.
  // Otherwise the filter controls get a second line, and a non-null `rows` selects that layout in
  // the branches below.
  auto* filters = controls;
  QVBoxLayout* rows = nullptr;
  if (BaseLib::Base::GetPlatformCategory() != kDesktopCategory) {
    auto* topmost = box("Topmost", false);
    connect(topmost, &QCheckBox::clicked, this, [this](bool on) {
      // Qt hides a window whose flags change, so it has to be shown again; that show also
      // refreshes the table through showEvent.
      setWindowFlag(Qt::WindowStaysOnTopHint, on);
      show();
    });
    controls->addWidget(topmost);
    controls->addSpacing(15);
    filters = new QHBoxLayout;
    filters->setSpacing(15);
    rows = new QVBoxLayout;
    rows->addLayout(controls);
    rows->addLayout(filters);
  }
  filters->addWidget(new QLabel("过滤: ", this));
  filters->addWidget(m_filterLineEdit);
  filters->addWidget(m_clearButton);
  filters->addWidget(m_autoScrollCheckBox);
  if (!rows) filters->addWidget(m_regexCheckBox);
  filters->addStretch(rows ? 2 : 1);
  if (rows) controls->addWidget(m_regexCheckBox);

  m_errorViewModel = new CItemInfoStandardItemModel(this, m_items, kBatchSize, this);
  m_errorViewModel->setHorizontalHeaderLabels({"ID", "时间", "类型", "详情"});
  m_errorInfoListView = new QTableView(this);
  m_errorInfoListView->setModel(m_errorViewModel);
  m_errorInfoListView->resize(850, 480);
  // Wide enough for "hh:mm:ss.zzz" in the client's font.
  for (const auto& [column, width] : {std::pair{0, 35}, {1, 100}, {2, 45}, {3, 7000}})
    m_errorInfoListView->setColumnWidth(column, width);
  m_errorInfoListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_errorInfoListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_errorInfoListView->setSortingEnabled(false);
  m_errorInfoListView->setAutoScroll(false);
  m_errorInfoListView->setShowGrid(false);
  m_errorInfoListView->setFocusPolicy(Qt::NoFocus);
  m_errorInfoListView->verticalHeader()->hide();
  m_errorInfoListView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_errorInfoListView->verticalHeader()->setDefaultSectionSize(16);
  m_errorInfoListView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
  m_detailTextEdit = new QTextEdit(this);
  m_detailTextEdit->setReadOnly(true);
  m_detailTextEdit->setStyleSheet(
      "QTextEdit{font-size:16px; height:200px;} QTextEdit:hover{border:3px solid #60c8fd; height:400px;}");
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(m_errorInfoListView);
  splitter->addWidget(m_detailTextEdit);
  splitter->setStretchFactor(0, 7);
  splitter->setStretchFactor(1, 2);
  m_pInfoLab = new QLabel(this);

  auto* column = new QVBoxLayout;
  column->setContentsMargins(10, 0, 10, 0);
  column->setSpacing(5);
  if (rows) {
    column->addLayout(rows);
  } else {
    column->addLayout(controls);
  }
  column->addWidget(splitter);
  column->addWidget(m_pInfoLab);
  mainLayout()->addLayout(column);

  const auto check = [](bool connected) { ZUZ_CHECK_AS(FaultCheck, connected, "connection"); };
  // The boxes are connected by clicked, which setChecked does not emit, so code can set them
  // without starting another refresh.
  check(connect(m_selectAllCheckBox, &QCheckBox::clicked, this, &ZuzErrorCollectorDialog::OnSelectAll));
  for (const auto& each : TypeBoxes())
    check(connect(each, &QCheckBox::clicked, this, &ZuzErrorCollectorDialog::onUpdataListViewData));
  check(connect(m_filterLineEdit, &QLineEdit::textChanged, this, &ZuzErrorCollectorDialog::onUpdataListViewData));
  check(connect(m_regexCheckBox, &QCheckBox::clicked, this, &ZuzErrorCollectorDialog::onUpdataListViewData));
  check(connect(m_clearButton, &QPushButton::clicked, this, &ZuzErrorCollectorDialog::onClearButtonClicked));
  check(connect(m_errorInfoListView, &QTableView::clicked, this, &ZuzErrorCollectorDialog::onListViewItemClicked));
  check(connect(m_errorInfoListView->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &ZuzErrorCollectorDialog::OnValueChanged));
  UpdatePropertysToUI();
}

// Without the developer marker nothing is stored. Protocol texts may be very long; any other kind
// over the limit is reported.
void ZuzErrorCollectorDialog::addMessage(ZUZ_LOG_TYPE type, const QString& text) {
  if (!BaseLib::Debug::IsDebugKeyExist_WithCache()) return;
  if (text.size() > kLongestShown && type != ZUZ_LOG_PROTO) ZUZ_REPORT(AssertCheck, "0");
  addMessageInMain(text, type);
}

void ZuzErrorCollectorDialog::addMessageInMain(const QString& text, ZUZ_LOG_TYPE type) {
  ZUZ_ASSERT_MAIN_THREAD();
  // A protocol message with a result other than zero also counts as a warning: "int32_result: 5"
  // gains the warning bit, "int32_result: 0" does not. It then passes the filter with either box
  // checked.
  if (type == ZUZ_LOG_PROTO && text.contains("int32_result:") && !text.contains("int32_result: 0"))
    type = ZUZ_LOG_PROTO | ZUZ_LOG_WARNING;
  // Dropping a block rather than one item keeps the costly shift of the vector rare. With a limit
  // of 30000, a message that finds 30001 stored leaves 29001 and then makes it 29002.
  if (int(m_items.size()) > SAVE_INFO_SIZE) m_items.erase(m_items.begin(), m_items.begin() + kDroppedAtOnce);
  ItemData item;
  item.type = type;
  item.text = text;
  if (text.size() > kLongestShown) item.displayText = text.left(kLongestShown) + "...";
  item.id = ++m_nextId;
  item.time = QDateTime::currentDateTime();
  m_contentLength += uint32_t(text.size());
  m_items.push_back(std::move(item));

  // Comes before the visibility test, so a hidden window signals too. The whole type is compared,
  // so a Qt or protocol message with an added warning bit sends nothing.
  if (ZuzAutoTest::isAutoTest()) {
    if (type == ZUZ_LOG_WARNING) emit SendMsg("warring", text);
    if (type == ZUZ_LOG_ERROR) emit SendMsg("error", text);
  }
  // While hidden, the message is only stored; the next showEvent builds the rows.
  if (!isVisible()) return;
  ZUZ_REQUIRE(m_errorInfoListView);
  if ((type & m_filterFlags) == 0 ||
      (m_filterLineEdit && !m_filterLineEdit->text().isEmpty() && !IsTextMatchFilter(text)))
    return UpdateBottomInfoLabText();
  m_items.back().pending = true;
  // With no extra rows a new message becomes a row only while the table has fewer than 100. Later
  // ones stay pending until scrolling raises extraRows.
  m_errorViewModel->extraRows = 0;
  if (m_errorViewModel->rowCount() < m_errorViewModel->batchSize) m_errorViewModel->fetchMore({});
  QScrollBar* pQScrollBar = m_errorInfoListView->verticalScrollBar();
  // Widens the range by the new message even if it has no row yet, so the user can scroll on and
  // OnValueChanged can load it.
  if (ZUZ_CHECK_AS(RequireCheck, pQScrollBar, "pQScrollBar")) pQScrollBar->setMaximum(pQScrollBar->maximum() + 1);
  UpdateBottomInfoLabText();
}

// A regular expression is matched with the default, case-sensitive options, and an invalid one
// matches nothing. Plain text is searched without regard to case.
bool ZuzErrorCollectorDialog::IsTextMatchFilter(const QString& text) {
  const QString filter = m_filterLineEdit ? m_filterLineEdit->text() : QString();
  if (m_regexCheckBox && m_regexCheckBox->isChecked()) {
    // Setting the pattern only when it differs spares compiling it again for each message of a
    // refresh.
    if (m_filterRegExp.pattern() != filter) m_filterRegExp.setPattern(filter);
    return m_filterRegExp.isValid() && m_filterRegExp.match(text).hasMatch();
  }
  return text.contains(filter, Qt::CaseInsensitive);
}

void ZuzErrorCollectorDialog::UpdateAllFilterFlags() {
  const std::pair<QCheckBox*, int> boxes[] = {
      {m_protocolCheckBox, ZUZ_LOG_PROTO}, {m_QTCheckBox, ZUZ_LOG_QT},         {m_webCheckBox, ZUZ_LOG_WEB},
      {m_logCheckBox, ZUZ_LOG_VERBOSE},    {m_inforCheckBox, ZUZ_LOG_INFO},    {m_warningCheckBox, ZUZ_LOG_WARNING},
      {m_errorCheckBox, ZUZ_LOG_ERROR},    {m_reportCheckBox, ZUZ_LOG_REPORT}, {m_audioVideoCheckBox, ZUZ_LOG_SDK}};
  m_filterFlags = 0;
  for (const auto& [box, bit] : boxes)
    if (box && box->isChecked()) m_filterFlags |= bit;
}

void ZuzErrorCollectorDialog::UpdateSelectAllCheckBoxState() {
  const std::vector<QPointer<QCheckBox>> boxes = TypeBoxes();
  if (!ZUZ_CHECK_AS(RequireCheck,
                    std::ranges::all_of(boxes, [](const auto& each) { return bool(each); }) && m_selectAllCheckBox,
                    "m_protocolCheckBox && m_QTCheckBox && m_webCheckBox && m_logCheckBox && m_inforCheckBox && "
                    "m_warningCheckBox && m_errorCheckBox && m_reportCheckBox && m_audioVideoCheckBox && "
                    "m_selectAllCheckBox"))
    return;
  m_selectAllCheckBox->setChecked(std::ranges::all_of(boxes, [](const auto& each) { return each->isChecked(); }));
}

void ZuzErrorCollectorDialog::OnSelectAll() {
  if (!m_selectAllCheckBox) return UpdateSelectAllCheckBoxState();
  for (const auto& each : TypeBoxes())
    if (each) each->setChecked(m_selectAllCheckBox->isChecked());
  onUpdataListViewData();
}

void ZuzErrorCollectorDialog::onUpdataListViewData() {
  ZUZ_REQUIRE(m_errorViewModel);
  UpdateSelectAllCheckBoxState();
  ++m_pendingRefreshes;
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
    // Only the last of several queued refreshes does the work. Three keystrokes before the queue
    // runs make the counter 3: the first call sees 3 and the second 2, so both return, and the
    // third sees 1 and rebuilds the table.
    if (m_pendingRefreshes-- > 1) return;
    // The rows must go first, because fetchMore starts at the item whose index is the row count;
    // only an empty table makes it start at the first item.
    m_errorViewModel->removeRows(0, m_errorViewModel->rowCount());
    UpdateAllFilterFlags();
    const bool filtered = m_filterLineEdit && !m_filterLineEdit->text().isEmpty();
    int pending = 0;
    for (ItemData& item : m_items) {
      item.pending = (item.type & m_filterFlags) != 0 && (!filtered || IsTextMatchFilter(item.text));
      pending += item.pending;
    }
    m_errorViewModel->extraRows = 0;
    if (m_errorViewModel->rowCount() < m_errorViewModel->batchSize) m_errorViewModel->fetchMore({});
    UpdateBottomInfoLabText();
    // The range covers all matching messages, also those without a row, so that scrolling can load
    // them. With 250 matches it is 250 though only 100 rows exist.
    if (ZUZ_CHECK_AS(SafePointerCheck, m_errorInfoListView && m_errorInfoListView->verticalScrollBar(),
                     "m_errorInfoListView->verticalScrollBar()"))
      m_errorInfoListView->verticalScrollBar()->setMaximum(pending);
  });
}

void ZuzErrorCollectorDialog::onClearButtonClicked() {
  ZUZ_REQUIRE(m_errorViewModel);
  m_errorViewModel->removeRows(0, m_errorViewModel->rowCount());
  if (m_detailTextEdit) m_detailTextEdit->clear();
  m_items.clear();
  UpdateBottomInfoLabText();
}

void ZuzErrorCollectorDialog::onListViewItemClicked() {
  if (!m_errorInfoListView || !m_detailTextEdit || !m_errorViewModel) return;
  const QModelIndex current = m_errorInfoListView->currentIndex();
  // Read from the row and not from m_items, since under a filter the row number is not the item
  // index. A text that was cut for its row therefore appears cut here too.
  if (current.isValid()) m_detailTextEdit->setPlainText(m_errorViewModel->index(current.row(), 3).data().toString());
}

void ZuzErrorCollectorDialog::OnValueChanged(int value) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_errorViewModel, "m_errorViewModel")) return;
  // The scroll position becomes the number of rows allowed beyond one batch. At position 30 with
  // 100 rows, 70 lie ahead, fewer than 100, so fetchMore fills the table up to 130 at most.
  m_errorViewModel->extraRows = value;
  if (m_errorViewModel->rowCount() - value < m_errorViewModel->batchSize) m_errorViewModel->fetchMore({});
}

// The first matching entry of kKinds wins, so errors and warnings outrank the source: protocol
// plus warning gives 警告 in the warning colour. With no known bit the colour stays empty, and the
// cells keep the default one.
void ZuzErrorCollectorDialog::GetTypeInfo(const ItemData& item, QString& typeText, QString& colour) {
  for (const Kind& kind : kKinds) {
    if (item.type & kind.bit) {
      typeText = kind.typeText;
      colour = kind.colour;
      return;
    }
  }
  typeText = "信息";
  colour.clear();
}

void ZuzErrorCollectorDialog::addItemIntoListView(ItemData& item) {
  ZUZ_REQUIRE(m_filterLineEdit);
  QString typeText, colour;
  GetTypeInfo(item, typeText, colour);
  // The texts are shown as they are, never as markup.
  QList<QStandardItem*> row{new QStandardItem(QString::number(item.id)),
                            new QStandardItem(item.time.toString("hh:mm:ss.zzz")), new QStandardItem(typeText),
                            new QStandardItem(item.displayText.isEmpty() ? item.text : item.displayText)};
  if (!colour.isEmpty())
    for (QStandardItem* cell : row) cell->setForeground(QColor(colour));
  m_errorViewModel->appendRow(row);
  if (m_autoScrollCheckBox && !m_autoScrollCheckBox->isChecked() && m_errorInfoListView)
    m_errorInfoListView->setCurrentIndex(m_errorViewModel->index(0, 0));
  // Clearing the mark keeps a later fetchMore from adding the message a second time.
  item.pending = false;
}

void ZuzErrorCollectorDialog::UpdateBottomInfoLabText() {
  ZUZ_REQUIRE(m_errorViewModel);
  if (!ZUZ_CHECK_AS(FaultCheck, m_pInfoLab, "m_pInfoLab")) return;
  m_pInfoLab->setText(zuzSprintfSafeFmt(
      "<html><head/><body><p>合计: <span style=\" color:#ff0000;\">{}</span> 条,&nbsp;&nbsp;&nbsp;&nbsp;已加载:<span "
      "style=\" color:#ff0000;\">{}</span> 条 内容长度:{}  日志数据大小:{}<span style=\" "
      "color:#ff0000;\">；正则表达式:{}</span></p></body></html>",
      m_items.size(), m_errorViewModel->rowCount(), m_contentLength, GetProcressLogDataLength(),
      m_filterRegExp.errorString().toHtmlEscaped()));
}

void ZuzErrorCollectorDialog::showEvent(QShowEvent* event) {
  CZuzRootWindowWidget::showEvent(event);
  // The exchange sets the flag and returns its old value, so the widgets are built on the first
  // show only. The refresh follows each show because messages that came while hidden have no rows.
  if (!std::exchange(m_uiBuilt, true)) SetupUi();
  onUpdataListViewData();
}

void ZuzErrorCollectorDialog::closeEvent(QCloseEvent* event) {
  // Closing only hides the window, so collecting goes on and the filter settings survive.
  event->ignore();
  hide();
}

void ZuzErrorCollectorDialog::enterEvent(QEvent* event) { event->ignore(); }

CItemInfoStandardItemModel::CItemInfoStandardItemModel(ZuzErrorCollectorDialog* dialog,
                                                       std::vector<ZuzErrorCollectorDialog::ItemData>& items, int batch,
                                                       QObject* parent)
    : QStandardItemModel(parent), batchSize(batch), m_items(items), m_pZuzErrorCollectorDialog(dialog) {}

bool CItemInfoStandardItemModel::canFetchMore(const QModelIndex& parent) const {
  if (parent.isValid() || m_items.empty()) return false;
  // The filter is not considered: the answer may be true though no remaining item matches, and
  // fetchMore then adds no rows.
  return size_t(rowCount()) < m_items.size();
}

void CItemInfoStandardItemModel::fetchMore(const QModelIndex& parent) {
  ZUZ_REQUIRE(m_pZuzErrorCollectorDialog);
  if (parent.isValid()) return;
  const size_t rows = size_t(rowCount());
  const size_t stored = m_items.size();
  if (rows >= stored || rows >= size_t(batchSize + extraRows)) return;
  size_t skipped = 0;
  for (size_t p = rows; p < stored; ++p) {
    if (m_items[p].pending) {
      m_pZuzErrorCollectorDialog->addItemIntoListView(m_items[p]);
    } else {
      ++skipped;
    }
    // Stops once the table holds batchSize + extraRows rows. From an empty table with a batch of
    // 100 and 40 items skipped on the way, the loop ends at p + 1 = 140 with 100 rows added. Items
    // that already have a row count as skipped as well.
    if (p + 1 >= stored || p + 1 >= size_t(batchSize) + skipped + size_t(extraRows)) break;
  }
}

// Qt calls the handler on the thread that logged, while addMessageInMain demands the main thread,
// so the text goes to the trace function and not straight to the dialog. Debug messages are
// dropped.
void ZuzMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!ZuzErrorCollectorDialog::Instance() || type == QtDebugMsg) return;
  ZUZ_LOG_TYPE kind = ZUZ_LOG_QT;
  if (type == QtWarningMsg) kind = ZUZ_LOG_QT | ZUZ_LOG_WARNING;
  if (type == QtCriticalMsg || type == QtFatalMsg) kind = ZUZ_LOG_QT | ZUZ_LOG_ERROR;
  // Qt may leave file and function null, as in release builds, so an empty text takes their place.
  BaseLib::Debug::TraceToErrorCollectorSafeFmt(kind, "QT: {} {}:{}, {}", message, context.file ? context.file : "",
                                               context.line, context.function ? context.function : "");
}
