#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"

#include <QCheckBox>
#include <QMetaEnum>
#include <QPushButton>
#include <QTextDocument>
#include <utility>

#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/ui/widgets/animation.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/framework/edubase/base/auto_test.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kShortestTitle = 5;
constexpr int kSecondMs = 1000;
constexpr unsigned kVisibleCountDownSec = 60;
constexpr char kCountDownPlaceholder[] = "%TIMEOUT%";

QString ResultName(unsigned result) {
  const char* name = QMetaEnum::fromType<CZuzMsgBoxWidget::ZuzMsgBoxID>().valueToKey(static_cast<int>(result));
  return name ? name : QString::number(result);
}

}  // namespace

std::set<QString> CZuzMsgBoxWidget::s_currentMessageBox;

CZuzMsgBoxWidget::CZuzMsgBoxWidget(unsigned* result, QWidget* parent)
    : CZuzRootWindowWidget(parent), m_pResult(result ? result : &m_nResult) {
  HideMinAndMaxButton(false);
  SetFramelessByNativeFunc(false);
  if (ZuzAutoTest::isAutoTest())
    connect(this, &CZuzMsgBoxWidget::SendMsg, ZuzAutoTestHelp::GetInstance(), &ZuzAutoTestHelp::OnSendMsg);
}

CZuzMsgBoxWidget::~CZuzMsgBoxWidget() {
  if (m_holdsKey) s_currentMessageBox.erase(m_key);
  ZUZ_LOG("UI", "Exit ShowMsgBox: [{}] - [{}] - [{}] userClick: [{}]", m_strTitle, m_strTitle, m_strContentText,
          ResultName(*m_pResult));
  Announce(false);
  emit Ended(*m_pResult);
}

unsigned CZuzMsgBoxWidget::ShowMsgBoxDoModel_UnSafe(QWidget* parent, const QString& text, const QString& title,
                                                    int MB_STYLE, bool unique, const QString& button1,
                                                    const QString& button2, const QString& button3, int flatButton,
                                                    unsigned countDownMs, bool countDownFirst) {
  if (ZuzAutoTest::isAutoTest()) emit SendMsg("msgbox", text + "|" + title);
  ZUZ_CHECK(MB_STYLE);
  if (parent && parent != parentWidget()) setParent(parent, windowFlags());

  m_strContentText = text;
  if (title.size() >= kShortestTitle) m_strTitle = title;
  m_nMsgBoxStyle = MB_STYLE;
  m_strBtnText = {button1, button2, button3};
  m_nFlatBtnIndex = flatButton;
  m_nCountDownSec = countDownMs / kSecondMs;
  m_bCountDownFirst = countDownFirst;

  m_key = GetMsgBoxKey();
  if (!s_currentMessageBox.insert(m_key).second && unique) return RefuseAsSame();
  m_holdsKey = true;
  ZUZ_LOG("UI", "Enter ShowMsgBox: [{}] - [{}] - [{}]", m_strTitle, m_strTitle, text);

  BaseLib::Base::SetTimerWithoutErase(this, kSecondMs, [this] { onEndTimer(); });
  setupUi();
  setMsgboxType();
  Zuz::UIUtil::AnimateSlidShowFrame(this, false, true, true);
  Announce(true);
  return *m_pResult;
}

unsigned CZuzMsgBoxWidget::RefuseAsSame() {
  m_bRefusedAsSame = true;
  *m_pResult = ZuzMsgBox_IDOK;
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] { AnswerAndClose(); });
  return *m_pResult;
}

void CZuzMsgBoxWidget::setText(const QString& text) {
  m_strContentText = text;
  if (ZUZ_CHECK_POINTER(m_pContentTextLabel)) m_pContentTextLabel->setText(text);
}

void CZuzMsgBoxWidget::SetButtonEnable(int index, bool enable) {
  ZUZ_REQUIRE(index >= 0 && index < MAX_BTN_NUM);
  if (ZUZ_CHECK_POINTER(m_pBtn[index])) m_pBtn[index]->setEnabled(enable);
}

void CZuzMsgBoxWidget::SetButtonText(int index, const QString& text) {
  ZUZ_REQUIRE(index >= 0 && index < MAX_BTN_NUM);
  m_strBtnText[index] = text;
  if (ZUZ_CHECK_POINTER(m_pBtn[index])) m_pBtn[index]->setText(text);
}

bool CZuzMsgBoxWidget::DoClickButton(const QString& text) {
  for (int index = 0; index < MAX_BTN_NUM; ++index) {
    if (m_pBtn[index] && m_pBtn[index]->text() == text) {
      onBtnClicked(index);
      return true;
    }
  }
  ZUZ_FAULT();
  return false;
}

void CZuzMsgBoxWidget::showEvent(QShowEvent* event) {
  CZuzRootWindowWidget::showEvent(event);
  Zuz::UIUtil::SetNativeWindowTopMost(this, true);
}

void CZuzMsgBoxWidget::onBtnClicked(int index) {
  // The callback may ask the same question again.
  if (std::exchange(m_holdsKey, false)) s_currentMessageBox.erase(m_key);
  *m_pResult = m_pBtn[index]->property("return_value").toUInt();
  AnswerAndClose();
}

void CZuzMsgBoxWidget::AnswerAndClose() {
  const QPointer self(this);
  DoCallCallBackFunc();
  if (self) close();
}

// A callback may destroy the box, so both are copied first.
void CZuzMsgBoxWidget::DoCallCallBackFunc() {
  const auto result = static_cast<ZuzMsgBoxID>(*m_pResult);
  const auto withCheck = m_callbackFunWithCheck;
  const auto plain = m_callbackFun;
  if (withCheck.IsCallable() && ZUZ_CHECK_AS(FaultCheck, m_pCheckBox, "0")) withCheck(result, m_pCheckBox->isChecked());
  if (plain.IsCallable()) plain(result);
}

void CZuzMsgBoxWidget::OnLinkActivated(const QString& link) {
  const QPointer self(this);
  if (const auto callback = m_linkCallbackFun; callback.IsCallable()) callback(link);
  if (self) close();
}

void CZuzMsgBoxWidget::onEndTimer() {
  if (m_nCountDownSec > 0) --m_nCountDownSec;
  UpdateContentTextLabelWithCountDownTime();
  if (m_nCountDownSec == 0) close();
}

void CZuzMsgBoxWidget::UpdateContentTextLabelWithCountDownTime() {
  ZUZ_REQUIRE(m_pContentTextLabel);
  if (m_strContentText.contains(kCountDownPlaceholder)) {
    const QString seconds = zuzSprintfSafeFmt("<font style='color:#2196F3;'>{}秒</font>", m_nCountDownSec);
    m_pContentTextLabel->setText(QString(m_strContentText).replace(kCountDownPlaceholder, seconds));
  } else if (m_nCountDownSec <= kVisibleCountDownSec) {
    const QString seconds = zuzSprintfSafeFmt("<font style='color:#2196F3;'>({}秒)</font>", m_nCountDownSec);
    m_pContentTextLabel->setText(m_bCountDownFirst ? seconds + m_strContentText : m_strContentText + seconds);
  } else {
    return;
  }
  // The toolkit looks for mark-up in the first line only, and would print the tags of any later one.
  if (const QString shown = m_pContentTextLabel->text(); !Qt::mightBeRichText(shown)) {
    m_pContentTextLabel->setText(QString(shown).replace('\n', "<br>"));
  }
}

void CZuzMsgBoxWidget::Announce(bool shown) {
  const CCoreControllerBase* controller = Zuz::Core::GetGoloableController();
  if (!controller) return;
  Evt_GoloableMessageBoxEvent event;
  event.bShow = shown;
  event.pWidget = this;
  event.strTitle = m_strTitle;
  event.strText = m_strContentText;
  event.strBtn1Text = m_strBtnText[0];
  event.strBtn2Text = m_strBtnText[1];
  event.strBtn3Text = m_strBtnText[2];
  event.nMsgBoxStyle = shown ? m_nMsgBoxStyle : 0;
  event.pMsgBox = this;
  controller->FireEvent(event);
}
