/*
 * Edits the live introduction in a window of its own and saves it through the web CGI. ShowEditWnd
 * fills the box; from then on each text change cuts the text to the word limit, switches the send
 * button and refreshes the counter. Sending hides the window at once, and OnSaved judges the reply
 * later, with a toast on failure or a reload of the notices panel on success. The widgets are held
 * in QPointers and tested before use, because the window can be destroyed independently of a
 * pending request.
 */
#include <json/json.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/Notices/live_introduction.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/notices.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr unsigned kJoinGroupNotice = 1;

QString Tr(const char* text) { return QCoreApplication::translate("CUIEditNoticeWndController", text); }

}  // namespace

// The window stays until its close button deletes it; saving only hides it, and the panel shows it again.
class CUIEditNoticeWndController : public CUIClassControllerBase, public IUIEditNoticeWndController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void ShowEditWnd(const QString& notice, unsigned type) override;

  // Qt's slots, by name.
  void OnEditNoticeTextChange();
  void OnBtnSendNoticeClick();

 private:
  int GetNoticeWordLength() const;
  void RefreshWordCounter();
  void OnSaved(const QString& reply);

  QPointer<CZuzRootWindowWidget> m_wndEditNotice;
  QPointer<QPlainTextEdit> m_editNotice;
  QPointer<QAbstractButton> m_btnSend;
  QPointer<QLabel> m_staWordCounter;
  unsigned m_dwEditNoticeType = 0;
  QString m_strEditNotice;
};

ZUZ_REGISTER_CONTROLLER(CUIEditNoticeWndController, IUIEditNoticeWndController);

void CUIEditNoticeWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  m_wndEditNotice = qobject_cast<CZuzRootWindowWidget*>(GetHostControl());
  // With another kind of host nothing below is looked up or connected, and ShowEditWnd later stops
  // at its own check.
  if (!ZUZ_CHECK_AS(AssertCheck, m_wndEditNotice, "m_wndEditNotice")) return;
  m_wndEditNotice->setAttribute(Qt::WA_DeleteOnClose);
  m_wndEditNotice->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle);
  GetElementByNameFromHost("edit_notice", m_editNotice);
  GetElementByNameFromHost("btn_sendNotice", m_btnSend);
  GetElementByNameFromHost("sta_remainWordCount", m_staWordCounter);
  if (m_btnSend) connect(m_btnSend, &QAbstractButton::clicked, this, [this] { OnBtnSendNoticeClick(); });
  if (m_editNotice) connect(m_editNotice, &QPlainTextEdit::textChanged, this, [this] { OnEditNoticeTextChange(); });
  // Shows the whole allowance for an empty box before any text has been typed.
  RefreshWordCounter();
}

void CUIEditNoticeWndController::ShowEditWnd(const QString& notice, unsigned type) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_wndEditNotice && m_editNotice && m_btnSend,
                    "m_wndEditNotice && m_editNotice && m_btnSend")) {
    return;
  }
  m_dwEditNoticeType = type;
  m_strEditNotice = notice;
  m_editNotice->setFocus(Qt::OtherFocusReason);
  // Setting the text runs OnEditNoticeTextChange, so a notice over the limit is already cut here
  // and the counter is up to date before the window shows.
  m_editNotice->setPlainText(notice);
  m_btnSend->setEnabled(!notice.isEmpty());
  // A join-group notice can only be saved as it is; any other box is editable, whatever came before.
  m_editNotice->setEnabled(type != kJoinGroupNotice);
  m_wndEditNotice->showNormal();
  m_wndEditNotice->raise();
  m_wndEditNotice->MoveRootWinToScreenCenter();
}

int CUIEditNoticeWndController::GetNoticeWordLength() const {
  // A missing box counts as empty.
  if (!ZUZ_CHECK_AS(AssertCheck, m_editNotice, "m_editNotice")) return 0;
  return Zuz::LiveIntroduction::WordLength(m_editNotice->toPlainText());
}

void CUIEditNoticeWndController::OnEditNoticeTextChange() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_editNotice, "m_editNotice")) return;
  const int length = GetNoticeWordLength();
  // Sixty Chinese characters are 120 bytes and so 60 words; they are cut to the first 50. The
  // nested call made by setPlainText updates the button and the counter, which is why this branch
  // returns without doing so.
  if (length > Zuz::LiveIntroduction::kMostWords) {
    // Setting the text comes back here once, within the limit.
    m_editNotice->setPlainText(
        Zuz::LiveIntroduction::Truncated(m_editNotice->toPlainText(), Zuz::LiveIntroduction::kMostWords));
    // setPlainText puts the cursor at the start, so it is moved to the end for typing to go on
    // there.
    m_editNotice->moveCursor(QTextCursor::End);
    return;
  }
  // A text of spaces alone has a length and enables the button; it is turned down at sending.
  if (ZUZ_CHECK_AS(AssertCheck, m_btnSend, "m_btnSend")) m_btnSend->setEnabled(length != 0);
  RefreshWordCounter();
}

void CUIEditNoticeWndController::RefreshWordCounter() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_staWordCounter, "m_staWordCounter")) return;
  // For "abc", three bytes make two words, so 48 are left.
  const int left = Zuz::LiveIntroduction::kMostWords - (m_editNotice ? GetNoticeWordLength() : 0);
  m_staWordCounter->setText(QString("<font color = #999999 >%1 </font><font color = #FF5454 >%2 </font>")
                                .arg(Tr("还可以输入").toHtmlEscaped())
                                .arg(left));
  // Paints the new number at once instead of waiting for the event loop.
  m_staWordCounter->repaint();
}

void CUIEditNoticeWndController::OnBtnSendNoticeClick() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_wndEditNotice && m_editNotice, "m_wndEditNotice && m_editNotice")) return;
  const QString text = m_editNotice->toPlainText();
  // Matches one or more plain spaces. An empty text doesn't match, and neither does one with a tab
  // in it.
  static const QRegularExpression kSpacesOnly("^[ ]*[ ]$");
  if (kSpacesOnly.match(text).hasMatch()) return Zuz::UIUtil::ShowToast(Tr("编辑直播介绍失败，输入非法字符"));
  // The reply can come after this controller is gone; the lambda then drops it.
  const QPointer self(this);
  Zuz::Net::CallWebCGI(
      this, Zuz::LiveIntroduction::SetUrl(GetTermID(), text),
      [self](Zuz::Net::NetErrorInfo, const QString& reply) {
        if (self) self->OnSaved(reply);
      },
      false, true);
  // Hidden without waiting for the reply. The text has already gone into the request's address,
  // and the box keeps it.
  m_wndEditNotice->hide();
}

void CUIEditNoticeWndController::OnSaved(const QString& reply) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  const std::string text = reply.toStdString();
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // The window may have been closed since sending, hence the test.
  const auto hide = [this] {
    if (m_wndEditNotice) m_wndEditNotice->hide();
  };
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) {
    Zuz::UIUtil::ShowToast(Tr("发布直播介绍失败(协议回包解析错误)"));
    return hide();
  }
  // A "retcode" that is no number counts as absent.
  if (root["retcode"].isIntegral() && root["retcode"].asInt64() != 0) {
    // With "retcode" 5, "msg" "busy" and no "ext_msg" the toast reads "发布直播介绍失败(busy 5)". Parts
    // that are not strings are left out, since asString fails on an object or array.
    QString toast = Tr("发布直播介绍失败(");
    if (root["msg"].isString()) toast += QString::fromStdString(root["msg"].asString());
    if (root["ext_msg"].isString()) toast += " " + QString::fromStdString(root["ext_msg"].asString());
    toast += " " + QString::number(root["retcode"].asInt64()) + ")";
    Zuz::UIUtil::ShowToast(toast);
    return hide();
  }
  // The panel fetches the text anew, so it shows what the service has stored and not what was
  // typed here.
  auto* notices = TryFindController<IUINoticesController>();
  if (ZUZ_CHECK_AS(AssertCheck, notices, "pNoticeController")) notices->UpdataLiveIntroduction();
}
