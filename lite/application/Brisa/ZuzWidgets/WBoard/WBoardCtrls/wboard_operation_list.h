#pragma once

// The log of one page: every operation added, and from it which elements show now and what undo and redo may do.
// Undo and redo are operations of the log too; two stacks of ids say which operations take effect and which were
// undone. Invariant: every id on a stack stands in the log.

#include <QMap>
#include <QPointer>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation.h"

class CWBoardOperationFactory;

class CWBoardOperationList : public IWBoardOperationList {
  Q_OBJECT
 public:
  static constexpr unsigned kRefused = ~0u;
  static constexpr int kDefaultMaxRevocations = 100;

  explicit CWBoardOperationList(QObject* parent = nullptr);
  ~CWBoardOperationList() override;

  // The page's XML text; see wboard_page_xml.cpp.
  bool SetXml(const QString& xml, unsigned& boardId) override;
  bool GetXml(QString& xml, unsigned boardId, bool incremental) override;

  bool SetPageId(unsigned page) override;
  unsigned GetPageId() override { return m_nPageId; }
  bool GetPureDrawElemList(WBoardElements& elements) override;
  bool GetPureDrawElemIdList(QVector<unsigned>& ids) override;
  bool GetOperation(unsigned id, WBoardOperationPtr& operation) override;
  unsigned AddOperation(WBoardOperationPtr operation, unsigned id) override;
  bool RemoveOperation(unsigned id) override;
  bool Clear() override;
  bool CanRevocation() override;
  bool CanUnRevocation() override;
  bool CanClear() override;
  bool SetMaxRevocationTimes(unsigned times) override;
  bool TranformWboardData(QSize src, QSize dst, double scaleX, double scaleY, double offsetX, double offsetY) override;

  // Replays the Operation entries of a page map; true when each was applied or there was none.
  virtual bool HandleSetData(const QVariantMap& page, unsigned& boardId);

  const QVector<unsigned>& Log() const { return m_queOperation; }

 private:
  bool ProcessLastOperation(IWBoardOperation& operation);

  WBoardElements m_visibleCache;
  QPointer<CWBoardOperationFactory> m_pOperationFactory;
  QMap<unsigned, WBoardOperationPtr> m_operations;
  QVector<unsigned> m_queOperation;
  QVector<unsigned> m_done;
  QVector<unsigned> m_undone;
  unsigned m_nPageId = 0;
  unsigned m_nLastId = 0;
  int m_nMaxRevocations = kDefaultMaxRevocations;
};

// The lists of one board by page; a list is made on first use.
class CWBoardOperationListSet : public IWBoardOperationListSet {
  Q_OBJECT
 public:
  bool GetOperationList(unsigned page, WBoardListPtr& list) override;

 private:
  QMap<unsigned, WBoardListPtr> m_lists;
};

// The list sets by board.
class CWBoardOperationStorage : public IWBoardOperationStorage {
  Q_OBJECT
 public:
  bool GetOperationList(unsigned boardId, unsigned page, WBoardListPtr& list) override;
  bool CleanUser(unsigned boardId) override;
  bool Clear() override;

 private:
  QMap<unsigned, QSharedPointer<IWBoardOperationListSet>> m_sets;
};
