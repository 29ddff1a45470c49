#pragma once

#include <QLabel>
#include <QMetaType>
#include <QPointer>
#include <QPushButton>

#include "lite/application/Brisa/interfaces/member_info.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_area.h"

// One row of the teacher's hands list: the member, the hand as the server last described it, and the row's widgets.
// Copies share the widgets, which read as null once gone.
struct HandsUpItemData : Zuz::MemberInfo {
  unsigned m_nMode = 0;  // As the server sent it; 0 when it sent none.
  unsigned m_seq = 0;    // Of the server change that made the record.
  int m_nMicLevel = 0;   // 0 to 100, shown when the row is refreshed.
  QString m_strShowName;
  QString m_strQuestion;
  HandsState m_state = HandsUp;
  int m_nRank = 0;  // The sort key.
  int m_reserved = 0;
  QPointer<QWidget> m_pItemWidget;
  QPointer<QLabel> m_pName;
  QPointer<QLabel> m_pStatusImage;
  QPointer<QLabel> m_pQuestionImage;
  QPointer<QPushButton> m_pOperatorBtn;
  QPointer<QLabel> m_pNetStateImage;
};

Q_DECLARE_METATYPE(HandsUpItemData)

// The actions on a row, as the list reports them.
namespace ZuzHandsListCtrl::Event {
enum ListEvent : int { UpStage = 9, DownStage = 10, CancelHandsUp = 11, SendMessage = 12, EndAllAnswers = 13 };
}

// The teacher's hands-up controller, told what the teacher chose on a row. The record lives during the call only.
class IVykZuzHandsListCallback {
 public:
  virtual void OnHandsListEvent2(ZuzHandsListCtrl::Event::ListEvent event, const HandsUpItemData* item) = 0;

 protected:
  ~IVykZuzHandsListCallback() = default;
};
