/*
 * Builds the dashboard window and keeps it in step with a panel map that it only reads. A refresh
 * first settles which panel is chosen, then updates the list and the two texts; a click in the
 * list changes the choice and reloads the texts alone. The last log shown is remembered, so that a
 * refresh can append new lines instead of replacing everything.
 */
#include "rtc/sdk/common/dashboard/dashboard_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>

namespace {

constexpr QSize kWindowSize(800, 500);
constexpr int kMinListWidth = 200;
constexpr int kRowHeight = 30;

constexpr char kStyle[] = R"(
  QWidget { background: white; color: black; font-size: 12px; }
  QLabel { padding: 7px 8px; color: #666666; border-bottom: 1px solid #e0e0e0; }
  QSplitter::handle { background: #d0d0d0; }
  QListWidget { border: none; outline: none; padding-left: 8px; }
  QListWidget::item:selected { background: transparent; color: #ff4081; }
  QPlainTextEdit { color: #ff4081; border: none; border-bottom: 1px solid #e0e0e0; padding: 4px; }
)";

QPlainTextEdit* MakeTextView(const char* name) {
  auto* view = new QPlainTextEdit;
  view->setObjectName(name);
  view->setReadOnly(true);
  // Keeps a steadily growing log from piling up undo history.
  view->setUndoRedoEnabled(false);
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return view;
}

// The shares are stretch factors: 0 leaves a widget at its natural height, while 1 and 2 split the
// space into one and two thirds.
QWidget* MakeColumn(QWidget* upper, int upper_share, QWidget* lower, int lower_share) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins({});
  layout->setSpacing(0);
  layout->addWidget(upper, upper_share);
  layout->addWidget(lower, lower_share);
  return column;
}

}  // namespace

VykCDashboardLayoutWindow::VykCDashboardLayoutWindow(const Panels& panels)
    : panels_(panels), list_(new QListWidget), status_(MakeTextView("status")), log_(MakeTextView("log")) {
  setWindowTitle(QStringLiteral("仪表盘"));
  // The application may quit even if only this window is still open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setStyleSheet(kStyle);

  list_->setMinimumWidth(kMinListWidth);
  auto* splitter = new QSplitter;
  splitter->setHandleWidth(1);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(MakeColumn(new QLabel("User List"), 0, list_, 1));
  splitter->addWidget(MakeColumn(status_, 1, log_, 2));
  // Only the texts grow with the window.
  splitter->setStretchFactor(1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins({});
  layout->addWidget(splitter);

  resize(kWindowSize);
  // Needs the size set just before. On a free area of 1920 by 1080 at the origin, the centres
  // (959, 539) and (399, 249) put the corner at (560, 290).
  move(QApplication::primaryScreen()->availableGeometry().center() - rect().center());
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // The row is -1 when nothing is selected. Rows follow the key order of the map, so the row
    // number leads straight to the panel.
    if (row < 0 || row >= std::ssize(panels_)) return;
    current_id_ = std::next(panels_.begin(), row)->first;
    reloadTexts();
  });
}

void VykCDashboardLayoutWindow::present(bool visible) {
  // Comes before the reload, which does nothing for the contents of a hidden window.
  setVisible(visible);
  if (!visible) return;
  raise();
  activateWindow();
  reloadAllSubviewsIfNeeded();
}

void VykCDashboardLayoutWindow::reloadAllSubviewsIfNeeded() {
  // Done even while hidden. If the chosen panel was removed, the first one takes its place.
  if (!panels_.contains(current_id_)) current_id_ = panels_.empty() ? "" : panels_.begin()->first;
  if (!isVisible()) return;
  reloadList();
  reloadTexts();
}

// The rows are reused, so that the list keeps its scroll position.
void VykCDashboardLayoutWindow::reloadList() {
  // Adding or deleting rows can move the current row, and its signal would change the chosen panel
  // halfway through the update.
  const QSignalBlocker blocker(list_);
  while (list_->count() > std::ssize(panels_)) delete list_->takeItem(list_->count() - 1);
  while (list_->count() < std::ssize(panels_)) (new QListWidgetItem(list_))->setSizeHint({0, kRowHeight});
  int row = 0;
  for (const auto& [id, info] : panels_) {
    list_->item(row)->setText(QString::fromStdString(id));
    // Selects by id, not by row: with a and c listed and c chosen, adding b moves the selection
    // from row 1 to row 2.
    if (id == current_id_ && row != list_->currentRow()) list_->setCurrentRow(row);
    ++row;
  }
}

void VykCDashboardLayoutWindow::reloadTexts() {
  static const VykCDashboardInfo kNothing;
  const auto found = panels_.find(current_id_);
  const VykCDashboardInfo& info = found != panels_.end() ? found->second : kNothing;

  const QString status = QString::fromStdString(info.status());
  // Setting the same text again would needlessly reset the cursor and the scroll position.
  if (status != status_->toPlainText()) status_->setPlainText(status);

  if (info.log() == shown_log_) return;
  // Mostly the log has only grown, and a long one takes a while to lay out anew.
  if (!shown_log_.empty() && info.log().starts_with(shown_log_ + '\n')) {
    // appendPlainText starts a new paragraph itself, so the separating line break is skipped: from
    // "a" to "a\nb" only "b" is added.
    log_->appendPlainText(QString::fromStdString(info.log().substr(shown_log_.size() + 1)));
  } else {
    // Used for the first text, usually after a change of panel, and when the oldest lines were
    // dropped, as the shown log is then no longer a prefix.
    log_->setPlainText(QString::fromStdString(info.log()));
  }
  shown_log_ = info.log();
}
