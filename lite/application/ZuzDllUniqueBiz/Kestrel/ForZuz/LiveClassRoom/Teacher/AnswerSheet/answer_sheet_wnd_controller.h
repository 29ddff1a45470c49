/*
 * Declares the one controller behind the answer sheet, whose two halves talk to each other through
 * its members rather than through separate objects. The view methods store the teacher's choices
 * in m_dwOptionsCount and m_dwSelectedTimeBtnIndex, and the result page keeps its own progress in
 * m_vecNameListRowCount. The reply handlers all end in code, cmd and body; several take further
 * values in front, which tie a reply to what was asked.
 */
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPointer>
#include <QStackedWidget>
#include <QTableWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/answer_sheet.h"

class CZuzRootWindowWidget;
class QTimer;

namespace quillon::im::cs::cmd0x3e0 {
// Declared ahead because this header uses the type by reference only.
class SubCmd0x1RspAnswerSheet_SubCmd0x4RspGetAnswerResult;
}

// The teacher's answer sheet. States: Checking (first opening), Setting up, Starting, Running, Ended; the state
// half lives in answer_sheet_states.cpp, the views in answer_sheet_views.cpp. A reply counts only for the sheet it
// was asked for, and nothing polls once the sheet has ended. Main thread.
class CUIAnswerSheetWndController : public CUIClassControllerBase, public IUIAnswerSheetWndController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
  ~CUIAnswerSheetWndController() override;

  void OpenOrHideAnswerSheet() override;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDestory() override;

 private:
  using Result = quillon::im::cs::cmd0x3e0::SubCmd0x1RspAnswerSheet_SubCmd0x4RspGetAnswerResult;

  // States.
  void GetState(bool bFirstOpenWnd, bool bTryStart);
  void OnGetStateRsp(bool bFirstOpenWnd, bool bTryStart, int code, const std::string& cmd, const std::string& body);
  void GetConfig();
  void OnGetConfigRsp(int code, const std::string& cmd, const std::string& body);
  void OnCheckFailed(const QString& text);
  void DoSetQuestion();
  void OnBtnStartClick();
  void OnStartRsp(unsigned seq, unsigned answerTime, unsigned startTime, int code, const std::string& cmd,
                  const std::string& body);
  void DoStartAnswer(bool bFromPush, unsigned id, unsigned optionsCount, unsigned answerTime, unsigned startTime,
                     quint64 teacherUin);
  void CountDown();
  void GetResult(bool keepPolling);
  void OnGetResultRsp(unsigned seq, bool keepPolling, int code, const std::string& cmd, const std::string& body);
  void ExtractNamelistForEachOption(const Result& result, unsigned optionsCount,
                                    std::vector<std::vector<QString>>& lists);
  void OnBtnFinishClick();
  void SendEnd();
  void OnEndRsp(unsigned id, int code, const std::string& cmd, const std::string& body);
  void DoEndAnswer();
  void OnBtnRestartClick();
  void OnPush(const std::string& body, quint64 storeSeq);
  void OnClassBegin();
  void OnClassEnd();
  void OnExitRoom();
  bool IsOwnAnswer() const;

  // Views.
  void InitUIObjects();
  QAbstractButton* GetAnswerSelectBtn(int index) const;
  void InitAnswerSelectBtn(int index);
  void ShowMaxOptionAnswerBtn(unsigned max);
  void SetAnswerSelectBtn(unsigned count);
  void SetAnswerSelectBtnNum(unsigned count);
  void OnBtnAnswerSelectSwitch(QAbstractButton* sender);
  bool IsMultiChoice() const;
  void InitTimeOptionsBtn();
  void SetAnswerTimeBtnText(const std::vector<unsigned>& options);
  // Static because the text depends on the seconds alone.
  static QString GetAnswerTimeBtnText(unsigned seconds);
  void ChangeTimeBtnState(unsigned index);
  void SwitchFrameAndUpdateAnswerSheetWndSize(bool question);
  void ResetResultOptions(unsigned count);
  void Resize(unsigned count);
  void UpdateResultDetails(unsigned valid, const std::vector<unsigned>& counts,
                           const std::vector<std::vector<QString>>& lists);
  void UpdateCountDownText(unsigned seconds);
  void UpdateAnswerSheetLocation();

  // The widgets belong to the window, not to the controller. Each QPointer turns null when Qt
  // destroys its widget, so the methods test them before use instead of relying on the window
  // being alive.
  QPointer<CZuzRootWindowWidget> m_wndAnswerSheet;
  QPointer<QStackedWidget> m_frmAnswerSheet;
  QPointer<QWidget> m_frmQuestion;
  QPointer<QWidget> m_frmResult;
  QPointer<QAbstractButton> m_btnStart;
  QPointer<QButtonGroup> m_btnGroupTime;
  QPointer<QAbstractButton> m_btnRestart;
  QPointer<QAbstractButton> m_btnFinish;
  QPointer<QAbstractButton> m_pBtnTabAnswerStatistics;
  QPointer<QAbstractButton> m_pBtnTabAnswerDetails;
  QPointer<QStackedWidget> m_frmResultContentStackWidget;
  QPointer<QWidget> m_frmResultStatistics;
  QPointer<QWidget> m_frmResultDetails;
  QPointer<QTableWidget> m_stpNameListContainer;
  bool m_bFirstOpen = true;
  QTimer* m_pTimerGetState = nullptr;
  QTimer* m_pTimerGetResult = nullptr;
  QTimer* m_pTimerCountDown = nullptr;
  // Keyed by the button's id in m_btnGroupTime, 0 to 3, and written by SetAnswerTimeBtnText.
  std::map<unsigned, unsigned> m_mapTimeBtnIndexToSeconds;
  // How many of the time buttons have an option behind them. While it is 0, ChangeTimeBtnState
  // turns any selection into index 0.
  unsigned m_dwTimeBtnCount = 0;
  unsigned m_dwSelectedTimeBtnIndex = 0;
  // A click on a letter stores 2 to 6 here: the count of options, not the index of the letter.
  unsigned m_dwOptionsCount = 0;
  unsigned m_dwMaxOption = 0;
  // In seconds, where 0 stands for no limit. InitTimeOptionsBtn requires at least one entry and
  // uses the first four.
  std::vector<unsigned> m_cfgTimeOptions;
  quint64 m_ullAnswerTeacherUin = 0;
  unsigned m_dwAnswerTime = 0;
  unsigned m_dwStartTime = 0;
  unsigned m_dwEndTime = 0;
  unsigned m_dwCurId = 0;
  // The answer that the result page shows; it outlives the record so that the last tally still lands.
  unsigned m_dwShownId = 0;
  quint64 m_ullStoreSeq = 0;
  // Emptied by ResetResultOptions at the same time as the name table, so the two start each answer
  // together.
  std::set<quint64> m_setAnsweredUin;
  // The next free row of each option's column. Its size is the option count of the last
  // ResetResultOptions, and UpdateResultDetails skips lists beyond it.
  std::vector<unsigned> m_vecNameListRowCount;
  bool m_bMsgTooLongTipShown = false;
};
