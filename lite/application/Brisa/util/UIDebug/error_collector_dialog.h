#pragma once

// The developer's error collector: every trace of the client, and the toolkit's own warnings and errors, kept in
// memory (only where the developer marker exists) and shown filtered by kind and text. One per process, made hidden
// at start-up; it owns the process's Qt message handler. Main thread, except the message handler.

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <vector>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/trace.h"

class CItemInfoStandardItemModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextEdit;

class ZuzErrorCollectorDialog : public CZuzRootWindowWidget {
  Q_OBJECT

 public:
  struct ItemData {
    ZUZ_LOG_TYPE type = ZUZ_LOG_INFO;
    QString text;
    QString displayText;  // Empty unless the text is too long to show whole.
    QDateTime time;
    int id = 0;
    bool pending = false;  // Matches the filter and is not yet a row.
  };

  explicit ZuzErrorCollectorDialog(QWidget* parent = nullptr);
  ~ZuzErrorCollectorDialog() override;

  static ZuzErrorCollectorDialog* Instance();

  // The trace sink's entry.
  void addMessage(ZUZ_LOG_TYPE type, const QString& text);
  // Appends a row for a stored message.
  void addItemIntoListView(ItemData& item);

 signals:
  void SendMsg(const QString& kind, const QString& text);

 public slots:
  void OnSelectAll();
  void onUpdataListViewData();
  void onClearButtonClicked();
  void onListViewItemClicked();
  void OnValueChanged(int value);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void enterEvent(QEvent* event) override;

 private:
  void SetupUi();
  void addMessageInMain(const QString& text, ZUZ_LOG_TYPE type);
  static void GetTypeInfo(const ItemData& item, QString& typeText, QString& colour);
  bool IsTextMatchFilter(const QString& text);
  void UpdateAllFilterFlags();
  void UpdateSelectAllCheckBoxState();
  void UpdateBottomInfoLabText();
  std::vector<QPointer<QCheckBox>> TypeBoxes() const;

  QPointer<QCheckBox> m_selectAllCheckBox, m_protocolCheckBox, m_QTCheckBox, m_webCheckBox, m_logCheckBox,
      m_inforCheckBox, m_warningCheckBox, m_errorCheckBox, m_reportCheckBox, m_audioVideoCheckBox;
  QPointer<QLineEdit> m_filterLineEdit;
  QPointer<QPushButton> m_clearButton;
  QPointer<QCheckBox> m_autoScrollCheckBox;
  QPointer<QTableView> m_errorInfoListView;
  QPointer<QTextEdit> m_detailTextEdit;
  QPointer<QCheckBox> m_regexCheckBox;
  QPointer<CItemInfoStandardItemModel> m_errorViewModel;
  QPointer<QLabel> m_pInfoLab;
  QRegularExpression m_filterRegExp;
  int m_filterFlags = 0;
  int m_nextId = 0;
  std::vector<ItemData> m_items;
  int m_pendingRefreshes = 0;
  bool m_uiBuilt = false;
  uint32_t m_contentLength = 0;
};

// Loads the pending messages in batches, as the table scrolls.
class CItemInfoStandardItemModel : public QStandardItemModel {
  Q_OBJECT

 public:
  CItemInfoStandardItemModel(ZuzErrorCollectorDialog* dialog, std::vector<ZuzErrorCollectorDialog::ItemData>& items,
                             int batchSize, QObject* parent);

  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  int batchSize;
  int extraRows = 0;

 private:
  std::vector<ZuzErrorCollectorDialog::ItemData>& m_items;
  QPointer<ZuzErrorCollectorDialog> m_pZuzErrorCollectorDialog;
};

// The Qt message handler: warnings and errors of the toolkit become traces.
void ZuzMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& message);
