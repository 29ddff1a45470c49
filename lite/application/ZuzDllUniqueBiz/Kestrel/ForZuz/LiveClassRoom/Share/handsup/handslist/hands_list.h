#pragma once

#include <QListWidget>
#include <map>
#include <set>
#include <vector>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/handsup/handslist/hands_up_item_data.h"

class CUIClassControllerBase;

// Orders rows by the server's rank of the hand.
class ZuzHandsListWidgetItem : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  bool operator<(const QListWidgetItem& other) const override;
};

// The students who raised a hand, sorted by rank: name, question mark, microphone level and network tag while on
// stage, and an operator button under the pointer. A row is found by its uin, the first in display order winning.
// Rows leave when their state becomes HandsNone. Main thread.
class CVykZuzHandsList : public QListWidget {
  Q_OBJECT

 public:
  static constexpr char kItemDescription[] = ":/res/ui/classroom/handsup/handsuplistitem.ui";

  CVykZuzHandsList(QWidget* parent, CUIClassControllerBase* owner, IVykZuzHandsListCallback* callback);

  // Fills the record's widget pointers. Adds a second row for a uin that has one.
  bool AddItem(HandsUpItemData& data);
  // Replace the stored record and refresh the row, keeping the order.
  bool UpdateItemData(quint64 uin, const HandsUpItemData& data);
  bool UpdateItemData(QListWidgetItem* item, const HandsUpItemData& data);
  // HandsNone removes the row.
  bool UpdateItemHandState(quint64 uin, HandsState state);
  bool RemoveItem(quint64 uin);
  bool ClearItems();
  // Removes rows in HandsNone, refreshes the rest and sorts.
  void SortAndUpdate();
  void RefreshItem() { SortAndUpdate(); }

  QListWidgetItem* GetItemWidgetByUin(quint64 uin) const;
  bool GetItemdata(quint64 uin, HandsUpItemData& data) const;
  bool GetItemHandState(quint64 uin, HandsState& state) const;
  int GetItemCount() const { return count(); }
  int GetHandsOnCount() const;
  bool IsUinInHandsupList(quint64 uin, bool strict) const;
  void GetHandsStuUpList(std::vector<IUIHandsUpController::HandsUpStu>& list) const;
  void ClearAllOnState();
  // Marks every row missing from `uins` as HandsNone; true when one was. The caller sorts.
  bool UpdateOnStateByRspList(const std::set<quint64>& uins);

  // Quality 0 good, 1 poor, 2 very poor; -1 shows the remembered one again. Remembered also for a uin without a row.
  bool SetItemAudioBufferStatic(quint64 uin, int quality);
  bool SetItemAudioMicPeekLevel(quint64 uin, int level);
  void UpdateMicIconByLevel(int level, QLabel* label);
  // Changing the flag cuts the rows beyond `maxOnStage`.
  void SetStageIsFull(bool full, int maxOnStage);
  bool IsStageFull() const { return m_stageFull; }
  void SetForD12Class(bool d12) { m_d12 = d12; }
  void SetSelfHaveDealAnserQuestionRight(bool right) { m_questionRight = right; }
  void UpdateOperatorBtn(const HandsUpItemData* data);
  void UpdateUIAsItemDataState(QListWidgetItem* item);

  // The row actions (hands_list_actions.cpp).
  void NofityListItemEvent(const QPoint& position, quint64 uin, ZuzHandsListCtrl::Event::ListEvent event);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  static HandsUpItemData DataOf(const QListWidgetItem* item);
  static void Store(QListWidgetItem* item, const HandsUpItemData& data);
  void OnOperatorButtonClicked(QObject* sender, const HandsUpItemData& data);
  void Report(ZuzHandsListCtrl::Event::ListEvent event, const HandsUpItemData& data);
  QString Tr(const char* text) const;

  IVykZuzHandsListCallback* m_callback;
  CUIClassControllerBase* m_owner;
  bool m_questionRight = true;
  bool m_stageFull = false;
  int m_maxOnStage = 6;
  bool m_d12 = false;
  std::map<quint64, int> m_netQuality;
};
