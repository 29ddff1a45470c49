#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_hands_up.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int MAX_QUESTION_LENGTH = 50;

}  // namespace

// The student's question of at most 50 characters; sending it fires Evt_Question and closes the window, which then
// goes with its controller.
class CUIEditQuestionController : public CUIClassControllerBase, public IUIEditQuestionController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void ShowBox() override;
  void CloseBox() override {
    QWidget* window = GetHostControlRootWnd();
    if (ZUZ_CHECK_AS(AssertCheck, window, "host window")) window->close();
  }

 private:
  void OnTextChanged();
  void OnSend();

  QPointer<QAbstractButton> m_pSendQuestionBtn;
  QPointer<QPlainTextEdit> m_spQuestion;
  QPointer<QLabel> m_spTextCount;
};

ZUZ_REGISTER_CONTROLLER(CUIEditQuestionController, IUIEditQuestionController);

void CUIEditQuestionController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  if (QWidget* window = GetHostControlRootWnd(); ZUZ_CHECK_AS(AssertCheck, window, "host window"))
    window->setAttribute(Qt::WA_DeleteOnClose);
  GetElementByNameFromHost("editQuestion", m_spQuestion);
  GetElementByNameFromHost("textCount", m_spTextCount);
  GetElementByNameFromHost("sendQuestion", m_pSendQuestionBtn);
  if (m_spTextCount) m_spTextCount->setText(QString("0/%1").arg(MAX_QUESTION_LENGTH));
  // Nothing to send until something is typed.
  if (m_pSendQuestionBtn) {
    m_pSendQuestionBtn->setEnabled(false);
    ZUZ_CHECK(connect(m_pSendQuestionBtn, &QAbstractButton::clicked, this, [this] { OnSend(); }));
  }
  if (m_spQuestion) {
    m_spQuestion->setFocus();
    ZUZ_CHECK(connect(m_spQuestion, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); }));
  }
}

void CUIEditQuestionController::ShowBox() {
  QWidget* window = GetHostControlRootWnd();
  if (!ZUZ_CHECK_AS(AssertCheck, window, "host window")) return;
  window->show();
  window->raise();
}

void CUIEditQuestionController::OnTextChanged() {
  const int length = m_spQuestion ? static_cast<int>(m_spQuestion->toPlainText().size()) : 0;
  if (m_spTextCount) m_spTextCount->setText(QString("%1/%2").arg(length).arg(MAX_QUESTION_LENGTH));
  if (m_pSendQuestionBtn) m_pSendQuestionBtn->setEnabled(length >= 1 && length <= MAX_QUESTION_LENGTH);
}

void CUIEditQuestionController::OnSend() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_spQuestion, "m_spQuestion")) return;
  Evt_Question question;
  question.question = m_spQuestion->toPlainText();
  FireEvent(question);
  CloseBox();
}
