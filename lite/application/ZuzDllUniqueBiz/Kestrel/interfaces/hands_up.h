#pragma once

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <vector>

#include "lite/framework/edubase/context/event.h"

// A member's hand as the teacher's hands list holds it.
enum HandsState : int {
  HandsNone = 0,  // No row.
  HandsUp = 1,
  // 2 comes from the server unnamed; it looks like a raised hand and counts as answering.
  HandsOnStage = 3,
  HandsCalled = 5,  // Called by the teacher.
};

// The teacher's first-generation hands-up area as other controllers see it: who raised a hand, who is on stage, and
// the session and sequence numbers of hands-up requests. Main thread.
class IUIHandsUpController {
 public:
  struct HandsUpStu {
    quint64 uin = 0;
    QString strName;  // As the list shows it.
    bool bOnStage = false;
  };
  struct HandsUpUserItem {
    HandsState m_nState = HandsNone;
    QPointer<QPushButton> m_pOperatorBtn;
  };
  struct Evt_StuHandsStateChange : ZuzEvent<"Evt_StuHandsStateChange"> {
    quint64 m_nUin = 0;
    unsigned m_nState = HandsNone;
    bool m_bAnswerSwitch = false;  // The server put the student on or off stage; else the hand changed.
  };

  // In the list's order.
  virtual std::vector<HandsUpStu> GetHandsStuUpList() = 0;
  // Whether a request was sent.
  virtual bool SetStudentOnOrOff(quint64 uin, bool on) = 0;
  virtual bool IsStageFull() = 0;
  // Whether the user has a row, whatever its state.
  virtual bool IsOnStage(quint64 uin) = 0;
  // Strict: the row answers (state 2 or on stage) in mode 0.
  virtual bool IsUinInHandsupList(quint64 uin, bool strict) = 0;
  virtual int GetSessionID() = 0;
  // 1, 2, 3, ... across all callers.
  virtual int GetSeq() = 0;
  // The remark, else the nick, as the user raised the hand; empty for a user never seen.
  virtual QString GetUserNameByUin(quint64 uin) = 0;
  virtual void OnSelfReqHandsUpSucceed() = 0;
  virtual HandsState GetUserHandsupState(quint64 uin) = 0;
  virtual HandsUpUserItem GetUserHandsUpItem(quint64 uin) = 0;
  virtual void SetWebHandsupFlag(bool on) = 0;

 protected:
  ~IUIHandsUpController() = default;
};
