#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/remote_log_fetch.h"
#include "lite/application/Brisa/module/DeveloperWnd/RemoteLogFetchWnd/download_address.h"
#include "lite/application/Brisa/protowraper/services/pushes.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduproto/proto/Cmd0x1000.pb.h"
#include "lite/application/eduproto/proto/NativeProto.pb.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace native = quillon::im::native;
namespace relay = quillon::im::cs::cmd0x1000;
using ZuzProto::CommonCCChannel::kUploadLogReply;
using ZuzProto::CommonCCChannel::kUploadLogRequest;

constexpr char kTitle[] = "远程日志收集器（开发者）";
constexpr char kRepliesKey[] = "ResponseLogHistory";
constexpr unsigned kSignatureSubCommand = 2;
constexpr int kSignatureRefreshMs = 120'000;
constexpr uint32_t kApplicationLogs = 1;
constexpr uint32_t kMessengerLogs = 4;
// What the date fields take on a fetch, and what their hint calls well-formed.
constexpr unsigned kEarliestDate = 20000000;
constexpr unsigned kLatestFetchDate = 99991231;
constexpr unsigned kLatestHintDate = 29991231;
constexpr unsigned kNoticeFlags = 0x100000;

struct Column {
  const char* header;
  int width;
};
constexpr Column kColumns[] = {
    {"请求来自", 100}, {"请求时间", 100}, {"上传时间", 100}, {"备注", 470}, {"下载地址详情", 150}};
constexpr int kAddressColumn = 4;

bool g_noticeShown = false;

QString LocalTime(uint64_t seconds) {
  return QDateTime::fromSecsSinceEpoch(qint64(seconds)).toString("yyyy-MM-dd hh.mm.ss");
}

}  // namespace

// Main thread.
class CUIRemoteLogFetchWndController : public CUIControllerBase, public IUIRemoteLogFetchWndController {
  Q_OBJECT

 public:
  using CUIControllerBase::CUIControllerBase;

  void ShowWnd() override {
    if (ZUZ_CHECK_AS(SafePointerCheck, GetHostControlRootWnd(), "GetHostControlRootWnd()"))
      GetHostControlRootWnd()->show();
  }

  void OnInitController() override {
    Zuz::Net::RegeditSCPushWithAllSeqAndTraceid(
        this, "0x210_0x1000", [this](const std::string& body, uint64_t seq, uint64_t storeSeq, const auto& ext) {
          OnRemotePush(body, seq, storeSeq, ext);
        });
    FetchUploadSign();
  }
  void OnUnInitController() override { CUIControllerBase::OnUnInitController(); }
  void OnHostFrameWillFirstShow(QWidget*) override;

 private:
  void OnClickFetchBtn();
  void OnClickQueryBtn();
  void OnClickLoadRspBtn();
  void OnClickClearBtn();
  void OnDClickListItem(const QModelIndex& index);
  void OnClickListItem(const QModelIndex&) {}
  void OnDateEditKillFocus();
  void FetchUploadSign();
  void OnFetchUploadSign(int code, const std::string& cmd, const std::string& body);
  void OnRemotePush(const std::string& body, uint64_t seq, uint64_t storeSeq, const ZuzProtoParse::PushExtInfo& ext);
  void AddLogItem(const native::UploadLogRsp_LogItem& item);
  void InsertNewLogRecordToListView(const QStringList& texts);
  // 0 with a toast when the id field holds no id.
  uint64_t TargetId();
  void Send(uint64_t target, const native::UploadLogReq& request);

  QString m_strDownloadSign;
  QPointer<QTableView> m_ptrListView;
  QPointer<QLineEdit> m_ptrUinEdit;
  QPointer<QLineEdit> m_ptrLogCountEdit;
  QPointer<QLineEdit> m_ptrLogBeginDateEdit;
  QPointer<QLineEdit> m_ptrLogEndDateEdit;
  QPointer<QStandardItemModel> m_logViewModel;
  QPointer<QLabel> m_ptrDateInputHintStatic;
};

void CUIRemoteLogFetchWndController::OnHostFrameWillFirstShow(QWidget*) {
  auto* rootWnd = qobject_cast<CZuzRootWindowWidget*>(GetHostControlRootWnd());
  ZUZ_REQUIRE(rootWnd);
  rootWnd->setAttribute(Qt::WA_DeleteOnClose);
  rootWnd->SetRootWinTitleElidedText(kTitle);
  rootWnd->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle, 0);

  QWidget* host = GetHostControl();
  listenSignal(host, "Fetch", &QAbstractButton::clicked, [this] { OnClickFetchBtn(); });
  listenSignal(host, "Query", &QAbstractButton::clicked, [this] { OnClickQueryBtn(); });
  listenSignal(host, "LoadRsp", &QAbstractButton::clicked, [this] { OnClickLoadRspBtn(); });
  listenSignal(host, "ClearList", &QAbstractButton::clicked, [this] { OnClickClearBtn(); });
  GetElementByNameFromHost("UinEdit", m_ptrUinEdit);
  GetElementByNameFromHost("LogCountEdit", m_ptrLogCountEdit);
  GetElementByNameFromHost("LogBeginDateEdit", m_ptrLogBeginDateEdit);
  GetElementByNameFromHost("LogEndDateEdit", m_ptrLogEndDateEdit);
  GetElementByNameFromHost("DateInputHintStatic", m_ptrDateInputHintStatic);
  GetElementByNameFromHost("logList", m_ptrListView);

  auto* digits = new QRegularExpressionValidator(QRegularExpression("^\\d{1,20}$"), this);
  for (QLineEdit* edit :
       {m_ptrUinEdit.data(), m_ptrLogCountEdit.data(), m_ptrLogBeginDateEdit.data(), m_ptrLogEndDateEdit.data()}) {
    if (edit) edit->setValidator(digits);
  }

  m_logViewModel = new QStandardItemModel(0, int(std::size(kColumns)), this);
  for (int column = 0; column < int(std::size(kColumns)); ++column)
    m_logViewModel->setHeaderData(column, Qt::Horizontal, kColumns[column].header);
  if (m_ptrListView) {
    m_ptrListView->setModel(m_logViewModel);
    m_ptrListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ptrListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int column = 0; column < int(std::size(kColumns)); ++column)
      m_ptrListView->setColumnWidth(column, kColumns[column].width);
    m_ptrListView->setAutoScroll(false);
    m_ptrListView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_ptrListView->setSortingEnabled(false);
    ZUZ_CHECK(connect(m_ptrListView, &QAbstractItemView::doubleClicked, this,
                      &CUIRemoteLogFetchWndController::OnDClickListItem));
    ZUZ_CHECK(
        connect(m_ptrListView, &QAbstractItemView::clicked, this, &CUIRemoteLogFetchWndController::OnClickListItem));
  }
  for (QLineEdit* edit : {m_ptrLogBeginDateEdit.data(), m_ptrLogEndDateEdit.data()}) {
    if (edit) ZUZ_CHECK(connect(edit, &QLineEdit::editingFinished, this, [this] { OnDateEditKillFocus(); }));
  }
  BaseLib::Base::SetTimerWithoutErase(this, kSignatureRefreshMs, [this] { FetchUploadSign(); });
}

uint64_t CUIRemoteLogFetchWndController::TargetId() {
  const uint64_t target = m_ptrUinEdit->text().toULongLong();
  if (target == 0) Zuz::UIUtil::ShowToast("请先输入 [远程TinyID/UIN]");
  return target;
}

void CUIRemoteLogFetchWndController::Send(uint64_t target, const native::UploadLogReq& request) {
  ZuzProto::CommonCCChannel::SendToSSOPush(this, kUploadLogRequest, {target}, request.SerializeAsString(), false);
}

void CUIRemoteLogFetchWndController::OnClickFetchBtn() {
  ZUZ_REQUIRE(m_ptrUinEdit);
  ZUZ_REQUIRE(m_ptrLogBeginDateEdit);
  ZUZ_REQUIRE(m_ptrLogEndDateEdit);
  ZUZ_REQUIRE(m_ptrLogCountEdit);
  const uint64_t target = TargetId();
  if (target == 0) return;

  native::UploadLogReq request;
  if (!m_ptrLogBeginDateEdit->text().isEmpty() && !m_ptrLogEndDateEdit->text().isEmpty()) {
    const qulonglong begin = m_ptrLogBeginDateEdit->text().toULongLong();
    const qulonglong end = m_ptrLogEndDateEdit->text().toULongLong();
    const auto inRange = [](qulonglong date) { return date >= kEarliestDate && date <= kLatestFetchDate; };
    if (begin > end || !inRange(begin) || !inRange(end)) {
      return Zuz::UIUtil::ShowToast("日期输入不符合要求,请按格式输入;或清空日期输入框后使用按文件个数捞取当天日志");
    }
    request.set_uint32_req_log_begin_date(uint32_t(begin));
    request.set_uint32_req_log_end_date(uint32_t(end));
  }
  const uint32_t count = uint32_t(m_ptrLogCountEdit->text().toULongLong());

  QPointer<QCheckBox> application, messenger;
  GetElementByNameFromHost("LogType_App", application);
  GetElementByNameFromHost("LogType_parlo", messenger);
  const bool withApplication = application && application->isChecked();
  const bool withMessenger = messenger && messenger->isChecked();
  if (!withApplication && !withMessenger) return Zuz::UIUtil::ShowToast("错误: 捞取APP日志或者Pellix日志必须选择其一");

  if (!std::exchange(g_noticeShown, true)) {
    Zuz::UIUtil::ShowMsgBoxAsync(GetHostControlRootWnd(),
                                 "注意不要重复推日志请求，如果对方在线，日志上传后会收到回复。如果对方不在线，"
                                 "上线后也会上传日志并回复当前号码",
                                 "重要信息", kNoticeFlags, {}, true, {}, {}, {}, 0, 1'800'000);
  }
  request.set_uint32_log_type((withApplication ? kApplicationLogs : 0) | (withMessenger ? kMessengerLogs : 0));
  request.set_uint64_req_time(uint64_t(QDateTime::currentSecsSinceEpoch()));
  request.set_uint32_req_log_count(count);
  Send(target, request);
}

void CUIRemoteLogFetchWndController::OnClickQueryBtn() {
  ZUZ_REQUIRE(m_ptrUinEdit);
  ZUZ_REQUIRE(m_ptrLogCountEdit);
  const uint64_t target = TargetId();
  if (target == 0) return;
  native::UploadLogReq request;
  request.set_uint32_log_type(0);
  request.set_uint64_req_time(uint64_t(QDateTime::currentSecsSinceEpoch()));
  request.set_uint32_req_log_count(0);
  Send(target, request);
}

void CUIRemoteLogFetchWndController::OnClickLoadRspBtn() {
  ZUZ_REQUIRE(m_ptrListView);
  std::string stored;
  native::UploadLogRsp replies;
  if (BaseLib::Base::GetConfig(kRepliesKey, stored, true) && replies.ParseFromString(stored)) {
    for (const auto& item : replies.history_logs()) AddLogItem(item);
  }
  m_ptrListView->scrollToBottom();
}

void CUIRemoteLogFetchWndController::OnClickClearBtn() {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_logViewModel, "m_logViewModel")) return;
  m_logViewModel->removeRows(0, m_logViewModel->rowCount());
}

void CUIRemoteLogFetchWndController::OnRemotePush(const std::string& body, uint64_t, uint64_t,
                                                  const ZuzProtoParse::PushExtInfo&) {
  uint64_t sender = 0;
  ZuzProto::CommonCCChannel::SSOPushCmd command{};
  std::string data;
  if (!ZuzProto::CommonCCChannel::ExtraSSOPush(body, sender, command, data) || command != kUploadLogReply) return;
  native::UploadLogRsp reply;
  if (!reply.ParseFromString(data)) return;
  if (reply.has_new_upload()) {
    Zuz::UIUtil::ShowToast("查询日志收到回复:" + QString::fromStdString(reply.new_upload().str_extra_text()));
    AddLogItem(reply.new_upload());
  }
  for (const auto& item : reply.history_logs()) AddLogItem(item);
}

void CUIRemoteLogFetchWndController::AddLogItem(const native::UploadLogRsp_LogItem& item) {
  InsertNewLogRecordToListView({QString::number(item.uint64_operator_uin()), LocalTime(item.uint64_req_time()),
                                LocalTime(item.uint64_upload_time()), QString::fromStdString(item.str_extra_text()),
                                QString::fromStdString(item.str_download_url())});
}

void CUIRemoteLogFetchWndController::InsertNewLogRecordToListView(const QStringList& texts) {
  if (!m_ptrListView) return;
  ZUZ_REQUIRE(m_logViewModel);
  QList<QStandardItem*> row;
  // Peers' texts are shown as they are, never as markup.
  for (const QString& text : texts) row << new QStandardItem(text);
  m_logViewModel->appendRow(row);
}

void CUIRemoteLogFetchWndController::OnDClickListItem(const QModelIndex& index) {
  if (!m_logViewModel || !index.isValid()) return;
  const QString address = m_logViewModel->index(index.row(), kAddressColumn).data().toString();
  if (address.isEmpty()) return Zuz::UIUtil::ShowToast("该日志无下载链接");
  const QUrl url = Zuz::Logs::SignedDownloadAddress(address, m_strDownloadSign);
  if (url.isEmpty()) {
    ZUZ_WARN("[日志上传] 下载地址不在日志存储上, 不打开: {}", address);
    return Zuz::UIUtil::ShowToast("该日志的下载地址不可信，未打开");
  }
  Zuz::Misc::OpenUrlRaw(url);
}

void CUIRemoteLogFetchWndController::OnDateEditKillFocus() {
  ZUZ_REQUIRE(m_ptrLogBeginDateEdit);
  ZUZ_REQUIRE(m_ptrLogEndDateEdit);
  if (m_ptrLogBeginDateEdit->text().isEmpty() || m_ptrLogEndDateEdit->text().isEmpty()) return;
  const qulonglong begin = m_ptrLogBeginDateEdit->text().toULongLong();
  const qulonglong end = m_ptrLogEndDateEdit->text().toULongLong();
  QString hint;
  const auto wellFormed = [](qulonglong date) { return date >= kEarliestDate && date <= kLatestHintDate; };
  if (!wellFormed(begin) || !wellFormed(end)) hint += "请输入符合格式要求的日期;";
  if (end < begin) hint += "起始日期不可大于结束日期;";
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_ptrDateInputHintStatic, "m_ptrDateInputHintStatic")) return;
  m_ptrDateInputHintStatic->setText(hint);
}

void CUIRemoteLogFetchWndController::FetchUploadSign() {
  relay::ReqBody request;
  request.set_uint32_sub_cmd(kSignatureSubCommand);
  auto* signature = request.mutable_msg_subcmd0x2_req_pindle_sig();
  signature->set_uint32_type(IsForD12Class() ? 1 : 0);
  signature->set_uint32_from(1);
  Zuz::Net::SendCSRequest(this, "0x1000", &request, [this](int code, const std::string& cmd, const std::string& body) {
    OnFetchUploadSign(code, cmd, body);
  });
}

void CUIRemoteLogFetchWndController::OnFetchUploadSign(int code, const std::string& cmd, const std::string& body) {
  relay::RspBody reply;
  const Zuz::Debug::ReplyCheck check =
      Zuz::Debug::CheckReply("获取下载签名", reply, code, cmd, body, kSignatureSubCommand);
  if (!check) return Zuz::UIUtil::ShowToast(check.text);
  m_strDownloadSign = "?sign=" + QString::fromStdString(reply.msg_subcmd0x2_rsp_pindle_sig().str_signature());
}

ZUZ_REGISTER_CONTROLLER(CUIRemoteLogFetchWndController, IUIRemoteLogFetchWndController);

#include "remote_log_fetch_wnd_controller.moc"
