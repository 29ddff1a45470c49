#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/protowraper/teaching/answer_sheet.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/misc/text.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_answer_sheet.h"
#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr unsigned kMaxOptions = 6;
constexpr unsigned kMultipleChoice = 2;
constexpr int kCloseSeconds = 5;
constexpr int kProgressRange = 300;
constexpr int kHighlightSeconds = 10;
constexpr int kTickMs = 1000;
constexpr int kCommitHoldMs = 1500;
constexpr unsigned kAnswerSheetSubCommand = 1;
constexpr QSize kTitleButton{30, 30};
enum TimerId : int { kAnswerCountDown = 0, kCloseCountDown = 1 };

QString Tr(const char* text) { return QCoreApplication::translate("CUIStudentAnswerSheetWndController", text); }

// Whole hours drop out: a limit of an hour or more shows only its minutes and seconds.
QString MinutesAndSeconds(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString("mm:ss"); }

}  // namespace

// The student's answer window: up to six options, a count-down bar, the committed letters and a five-second
// closing page after the teacher ends the sheet. It sits in the middle of the classroom window.
class CUIStudentAnswerSheetWndController : public CUIClassControllerBase, public IUIStudentAnswerSheetWndController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OpenAnswerSheet(unsigned optionStyle, unsigned optionsCount, unsigned startTime, unsigned answerTime,
                       unsigned seq) override {
    Open(optionStyle, optionsCount, startTime, answerTime, seq, false, {});
  }
  void OpenAnswerSheet(unsigned optionStyle, unsigned optionsCount, unsigned startTime, unsigned answerTime,
                       unsigned seq, const std::vector<unsigned>& answers) override {
    Open(optionStyle, optionsCount, startTime, answerTime, seq, true, answers);
  }

  void EndAnswer(unsigned seq, quint64 teacher) override {
    ZUZ_LOG("AnswerSheet", "EndAnswer: dwSeq={}, u64Teacher={}", seq, teacher);
    ShowCloseFrame();
  }

  void RestoreAnswerSheet() override {
    UpdateWndLocation();
    if (m_wndAnswer) m_wndAnswer->show();
  }

  void OnUnInitController() override {
    BaseLib::Base::EraseTimer(m_pAnswerCloseTimer);
    BaseLib::Base::EraseTimer(m_pAnswerCountDownTimer);
    CUIClassControllerBase::OnUnInitController();
  }

 private:
  void Open(unsigned optionStyle, unsigned optionsCount, unsigned startTime, unsigned answerTime, unsigned seq,
            bool showResult, const std::vector<unsigned>& answers);
  void InitUIObjects();
  QAbstractButton* GetAnswerSelectBtn(int index) const;
  QLabel* ResultLabel(unsigned index) const;
  bool IsAnswerItemSelected(int index) const;
  void UpdateCommitBtn();
  void OnBtnCommitClick();
  void OnCommitRsp(unsigned seq, int code, const std::string& cmd, const std::string& body);
  void ShowAnswerResult(const std::vector<unsigned>& answers);
  void InitProgress(unsigned answerTime, unsigned elapsed);
  void UpdateTimeCount();
  void SetProgressHightlight(bool on);
  void OnTimer(int id);
  void OnBtnMinClick();
  void ShowCloseFrame();
  void UpdateWndLocation();
  void SetButtonHidden(bool hidden) {
    Evt_RequireSetStudentAnswerSheetHidden event;
    event.bHidden = hidden;
    FireEvent(event);
  }
  void ShowPage(QWidget* page) {
    if (ZUZ_CHECK_POINTER(m_AnswerSheetStackedWidget) && page) m_AnswerSheetStackedWidget->setCurrentWidget(page);
  }

  QPointer<CZuzRootWindowWidget> m_wndAnswer;
  int m_nCloseCountDown = kCloseSeconds;
  QPointer<QStackedWidget> m_AnswerSheetStackedWidget;
  QPointer<QWidget> m_frmSelectAnswer;
  QPointer<QWidget> m_frmAnswerComplete;
  QPointer<QWidget> m_frmAnswerSheetClose;
  QPointer<QPushButton> m_btnCommit;
  QPointer<QProgressBar> m_progress;
  QPointer<QLabel> m_staTimeCount;
  QPointer<QLabel> m_staAnswerCloseTime;
  QPointer<QButtonGroup> m_choiceBtnGroup;
  QTimer* m_pAnswerCloseTimer = nullptr;
  QTimer* m_pAnswerCountDownTimer = nullptr;
  std::vector<unsigned> m_vecAnswers;
  bool m_bMultiChoice = false;
  unsigned m_dwOptionsCount = 0;
  unsigned m_dwSeq = 0;
  unsigned m_dwStartTime = 0;
  unsigned m_dwAnswerTime = 0;
  unsigned m_dwElapsed = 0;
  unsigned m_dwProgressStep = 0;
  unsigned m_dwTickStep = 0;
};

ZUZ_REGISTER_CONTROLLER(CUIStudentAnswerSheetWndController, IUIStudentAnswerSheetWndController);

void CUIStudentAnswerSheetWndController::Open(unsigned optionStyle, unsigned optionsCount, unsigned startTime,
                                              unsigned answerTime, unsigned seq, bool showResult,
                                              const std::vector<unsigned>& answers) {
  m_vecAnswers.clear();
  const unsigned now = Zuz::Core::GetServerTimeInSecondAsDword();
  if (startTime == 0 || startTime + answerTime < now) return;
  BaseLib::Base::EraseTimer(m_pAnswerCloseTimer);
  m_bMultiChoice = optionStyle == kMultipleChoice;
  m_nCloseCountDown = kCloseSeconds;
  m_dwStartTime = startTime;
  // The server's count never widens the row beyond its six buttons.
  m_dwOptionsCount = std::min(optionsCount, kMaxOptions);
  m_dwSeq = seq;
  ZUZ_LOG("AnswerSheet", "OpenAnswerSheet: dwSeq={}, bMultiChoice={}, dwOptionsCount={}, dwAnswerTime={} ", seq,
          m_bMultiChoice, optionsCount, answerTime);
  if (!m_wndAnswer) InitUIObjects();
  if (!ZUZ_CHECK_POINTER(m_wndAnswer)) return;
  m_wndAnswer->hide();
  if (auto* classroom = FindController<IUIClassRoomWindowController>(); classroom && classroom->IsMiniWnd())
    classroom->RestoreWindow();
  UpdateWndLocation();
  ShowPage(m_frmSelectAnswer);
  SetButtonHidden(true);
  if (ZUZ_CHECK_POINTER(m_choiceBtnGroup)) m_choiceBtnGroup->setExclusive(false);
  for (unsigned i = 0; i < kMaxOptions; ++i) {
    if (QAbstractButton* button = GetAnswerSelectBtn(static_cast<int>(i));
        ZUZ_CHECK_AS(AssertCheck, button, "spButton")) {
      button->setChecked(false);
      button->setHidden(i >= m_dwOptionsCount);
    }
    if (QLabel* label = ResultLabel(i); ZUZ_CHECK_AS(AssertCheck, label, "spAnswerFrame")) label->hide();
  }
  if (m_choiceBtnGroup) m_choiceBtnGroup->setExclusive(!m_bMultiChoice);
  m_wndAnswer->setWindowTitle(m_bMultiChoice ? Tr(" 多选题") : Tr("单选题"));
  unsigned elapsed = 0;
  if (showResult) {
    elapsed = now > startTime ? now - startTime : 0;
    SetButtonHidden(false);
    if (!answers.empty()) {
      ShowAnswerResult(answers);
      ShowPage(m_frmAnswerComplete);
    }
  } else {
    m_wndAnswer->show();
  }
  InitProgress(answerTime, elapsed);
  UpdateCommitBtn();
  Zuz::DataReport::CReport("stu_answer_exposure").Submit(this);
}

void CUIStudentAnswerSheetWndController::InitUIObjects() {
  if (!m_wndAnswer) m_wndAnswer = qobject_cast<CZuzRootWindowWidget*>(GetZuzRootWindow());
  if (!ZUZ_CHECK_POINTER(m_wndAnswer)) return;
  m_wndAnswer->setAttribute(Qt::WA_DeleteOnClose);
  m_wndAnswer->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle);
  for (QToolButton* button : {m_wndAnswer->closeButton(), m_wndAnswer->maxButton(), m_wndAnswer->minButton()}) {
    if (ZUZ_CHECK_AS(AssertCheck, button, "m_wndAnswer title button")) button->hide();
  }
  GetElementByNameFromHost("AnswerSheetStackedWidget", m_AnswerSheetStackedWidget);
  GetElementByNameFromHost("frm_selectAnswer", m_frmSelectAnswer);
  GetElementByNameFromHost("frm_answerComplete", m_frmAnswerComplete);
  GetElementByNameFromHost("frm_answerSheetClose", m_frmAnswerSheetClose);
  GetElementByNameFromHost("btn_commit ZuzSmallBtn", m_btnCommit);
  GetElementByNameFromHost("progress_answer ZuzNoTextProgress", m_progress);
  GetElementByNameFromHost("sta_answerSheetTimeCount", m_staTimeCount);
  if (m_frmAnswerSheetClose)
    m_staAnswerCloseTime = m_frmAnswerSheetClose->findChild<QLabel*>("sta_answerSheetCloseTime");

  auto* minimise = new QToolButton(m_wndAnswer);
  minimise->setObjectName("VykZuz_WinSysButton_MinBtn");
  minimise->setFixedSize(kTitleButton);
  if (ZUZ_CHECK_AS(AssertCheck, m_wndAnswer->titleRightLayout(), "m_wndAnswer->m_RightTitleAreaExtLayout"))
    m_wndAnswer->titleRightLayout()->addWidget(minimise);
  connect(minimise, &QToolButton::clicked, this, [this] { OnBtnMinClick(); });
  if (m_btnCommit) connect(m_btnCommit, &QPushButton::clicked, this, [this] { OnBtnCommitClick(); });

  if (!ZUZ_CHECK_POINTER(m_frmSelectAnswer)) return;
  m_choiceBtnGroup = new QButtonGroup(m_frmSelectAnswer);
  for (int i = 0; i < static_cast<int>(kMaxOptions); ++i) {
    QAbstractButton* button = GetAnswerSelectBtn(i);
    if (!ZUZ_CHECK_AS(AssertCheck, button, "spButton")) return;
    button->setProperty("AnswerSelectBtnIndex", i);
    m_choiceBtnGroup->addButton(button);
  }
  m_choiceBtnGroup->setExclusive(true);
  connect(m_choiceBtnGroup, &QButtonGroup::idToggled, this, [this] { UpdateCommitBtn(); });
}

QAbstractButton* CUIStudentAnswerSheetWndController::GetAnswerSelectBtn(int index) const {
  return m_frmSelectAnswer ? m_frmSelectAnswer->findChild<QAbstractButton*>(QString("as_btn_select_%1").arg(index))
                           : nullptr;
}

QLabel* CUIStudentAnswerSheetWndController::ResultLabel(unsigned index) const {
  return m_frmAnswerComplete ? m_frmAnswerComplete->findChild<QLabel*>(QString("as_label_result_%1").arg(index))
                             : nullptr;
}

bool CUIStudentAnswerSheetWndController::IsAnswerItemSelected(int index) const {
  QAbstractButton* button = GetAnswerSelectBtn(index);
  return ZUZ_CHECK_AS(AssertCheck, button, "spButton") && button->isChecked();
}

void CUIStudentAnswerSheetWndController::UpdateCommitBtn() {
  bool any = false;
  for (int i = 0; i < static_cast<int>(kMaxOptions); ++i) any = any || IsAnswerItemSelected(i);
  if (ZUZ_CHECK_POINTER(m_btnCommit)) m_btnCommit->setEnabled(any);
}

void CUIStudentAnswerSheetWndController::OnBtnCommitClick() {
  m_vecAnswers.clear();
  for (unsigned i = 0; i < m_dwOptionsCount; ++i) {
    if (IsAnswerItemSelected(static_cast<int>(i))) m_vecAnswers.push_back(i);
  }
  const QPointer self(this);
  const unsigned seq = m_dwSeq;
  ZuzProto::AnswerSheetProto::CommitAnswer(this, seq, m_vecAnswers,
                                           [self, seq](int code, const std::string& cmd, const std::string& body) {
                                             if (self) self->OnCommitRsp(seq, code, cmd, body);
                                           });
  Zuz::DataReport::CReport("stu_answer_click").Submit(this);
  Zuz::UIUtil::DisableAndEnableFrame(this, m_btnCommit, kCommitHoldMs, false);
}

// A reply that comes after the next sheet has opened belongs to the sheet before and changes nothing.
void CUIStudentAnswerSheetWndController::OnCommitRsp(unsigned seq, int code, const std::string& cmd,
                                                     const std::string& body) {
  quillon::im::cs::cmd0x3e0::RspBody reply;
  const Zuz::Debug::ReplyCheck check =
      Zuz::Debug::CheckReply(Tr("提交答案"), reply, code, cmd, body, kAnswerSheetSubCommand);
  if (seq != m_dwSeq) return ZUZ_INFO("【答题卡】丢弃上一份答题卡的回包 seq:{}", seq);
  if (check) {
    ShowAnswerResult(m_vecAnswers);
    ShowPage(m_frmAnswerComplete);
    return;
  }
  const QString text = !body.empty() && reply.has_errmsg() ? QString::fromStdString(reply.errmsg()) : check.text;
  Zuz::UIUtil::ShowToast(text, 0);
}

void CUIStudentAnswerSheetWndController::ShowAnswerResult(const std::vector<unsigned>& answers) {
  for (unsigned option : answers) {
    if (QLabel* label = option < kMaxOptions ? ResultLabel(option) : nullptr;
        ZUZ_CHECK_AS(AssertCheck, label, "spAnswerFrame"))
      label->show();
  }
}

void CUIStudentAnswerSheetWndController::InitProgress(unsigned answerTime, unsigned elapsed) {
  if (!ZUZ_CHECK_AS(AssertCheck, answerTime > 0 && m_progress, "dwAnswerTime > 0 && m_progress")) return;
  m_progress->setRange(0, kProgressRange);
  m_progress->setValue(kProgressRange);
  m_progress->setLayoutDirection(Qt::RightToLeft);
  m_dwAnswerTime = answerTime;
  m_dwElapsed = elapsed;
  UpdateTimeCount();
  const unsigned divisor = Zuz::Misc::GetGreatestComDivisor(answerTime, kProgressRange);
  m_dwProgressStep = kProgressRange / divisor;
  m_dwTickStep = answerTime / divisor;
  const unsigned left = answerTime > elapsed ? answerTime - elapsed : 0;
  SetProgressHightlight(left >= 1 && left <= kHighlightSeconds);
  BaseLib::Base::SetTimer(this, m_pAnswerCountDownTimer, kTickMs, [this] { OnTimer(kAnswerCountDown); });
}

void CUIStudentAnswerSheetWndController::UpdateTimeCount() {
  if (!ZUZ_CHECK_POINTER(m_staTimeCount)) return;
  const qint64 left = static_cast<qint64>(m_dwAnswerTime) - static_cast<qint64>(m_dwElapsed);
  m_staTimeCount->setText(MinutesAndSeconds(std::max<qint64>(left, 0)));
}

void CUIStudentAnswerSheetWndController::SetProgressHightlight(bool on) {
  if (!ZUZ_CHECK_POINTER(m_progress)) return;
  m_progress->setStyleSheet(on ? "QProgressBar::chunk { background-color: #FE8822; width: 5px;}"
                               : "QProgressBar::chunk { background-color: #000; width: 5px;}");
}

void CUIStudentAnswerSheetWndController::OnTimer(int id) {
  if (id == kCloseCountDown) {
    if (m_nCloseCountDown-- == 1) {
      if (m_wndAnswer) m_wndAnswer->close();
      m_wndAnswer = nullptr;
      m_frmAnswerSheetClose = nullptr;
      m_frmAnswerComplete = nullptr;
      m_frmSelectAnswer = nullptr;
      SetButtonHidden(true);
      BaseLib::Base::EraseTimer(m_pAnswerCloseTimer);
      m_nCloseCountDown = kCloseSeconds;
      return;
    }
    if (m_staAnswerCloseTime) m_staAnswerCloseTime->setText(QString::number(m_nCloseCountDown) + Tr("秒后关闭窗口"));
    return;
  }
  if (++m_dwElapsed > m_dwAnswerTime) {
    m_dwElapsed = 0;
    BaseLib::Base::EraseTimer(m_pAnswerCountDownTimer);
    return;
  }
  if (m_dwTickStep != 0 && m_dwElapsed >= m_dwTickStep && m_dwElapsed % m_dwTickStep == 0 &&
      ZUZ_CHECK_POINTER(m_progress)) {
    const unsigned drop = (m_dwElapsed / m_dwTickStep) * m_dwProgressStep;
    m_progress->setValue(drop > kProgressRange ? 0 : kProgressRange - static_cast<int>(drop));
  }
  const int left = static_cast<int>(m_dwAnswerTime) - static_cast<int>(m_dwElapsed);
  if (left >= 1 && left <= kHighlightSeconds) {
    SetProgressHightlight(true);
  } else if (left <= 0) {
    SetProgressHightlight(false);
  }
  UpdateTimeCount();
}

void CUIStudentAnswerSheetWndController::OnBtnMinClick() {
  if (m_wndAnswer) m_wndAnswer->hide();
  SetButtonHidden(false);
}

void CUIStudentAnswerSheetWndController::ShowCloseFrame() {
  if (!m_wndAnswer) return;
  UpdateWndLocation();
  m_wndAnswer->show();
  SetButtonHidden(true);
  ShowPage(m_frmAnswerSheetClose);
  if (m_progress) m_progress->setValue(0);
  if (m_staTimeCount) m_staTimeCount->setText("00:00");
  if (m_staAnswerCloseTime) m_staAnswerCloseTime->setText(QString::number(m_nCloseCountDown) + Tr("秒后关闭窗口"));
  m_dwElapsed = 0;
  BaseLib::Base::EraseTimer(m_pAnswerCountDownTimer);
  BaseLib::Base::SetTimer(this, m_pAnswerCloseTimer, kTickMs, [this] { OnTimer(kCloseCountDown); });
}

// In the middle of the classroom window.
void CUIStudentAnswerSheetWndController::UpdateWndLocation() {
  auto* classroom = TryFindController<IUIClassRoomWindowController>();
  QWidget* reference = classroom ? classroom->GetWindow() : nullptr;
  if (!reference || !m_wndAnswer) return;
  const QRect area = reference->frameGeometry();
  m_wndAnswer->move(area.left() + (area.width() - m_wndAnswer->width()) / 2,
                    area.top() + (area.height() - m_wndAnswer->height()) / 2);
}
