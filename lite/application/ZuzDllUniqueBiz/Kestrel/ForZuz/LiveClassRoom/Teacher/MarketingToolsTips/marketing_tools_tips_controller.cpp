/*
 * Shows a balloon at a given widget, with its content decided by a server reply. ShowAt finds or
 * creates the window, hands it the target and then calls Show, which checks a stored count and a
 * process-wide flag before it sends the request. The balloon becomes visible only when the reply
 * arrives, whether or not the request succeeded. While open it follows the target's root window
 * through an event filter, and Close removes that filter and deletes the host. The target has to
 * be set before Show, because the placement is computed from it.
 */
#include <json/json.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/marketing_tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/find_window.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

// The settings entry is found by this exact spelling; a corrected one would start the count again
// from 0.
constexpr char kShowCountKey[] = "gloabl_int_teacherMarketingToolsTipsShowCount";
constexpr int kMostShows = 3;
constexpr int kConfiguredShownMs = 5000;
constexpr int kContactScene = 2;
// The fixed query values of the contact request, the same for every user.
constexpr char kBkn[] = "1598765432";
constexpr char kR[] = "0.8954";
constexpr int kArrowWidth = 30;
constexpr int kArrowShift = 6;
constexpr int kGap = 5;
constexpr int kRoomAbove = 10;

// The sheet is set on the host and reaches the inner widget through its object name, so the name
// in the selector has to match the one SetupUI looks up.
constexpr char kUpSheet[] =
    "QWidget#widgetMarketingToolsTips{image: url(:/res/pic/ClassRoom/TeacherMarketingToolsTips/bg_arrow_up.svg);}";
constexpr char kDownSheet[] =
    "QWidget#widgetMarketingToolsTips{image: url(:/res/pic/ClassRoom/TeacherMarketingToolsTips/bg_arrow_down.svg);}";

QString Tr(const char* text) { return QCoreApplication::translate("CUITeacherMarketingToolsTipsController", text); }

// Once a process, whichever classroom shows them.
bool g_startedInThisProcess = false;
// The side for which the sheet and margins were last set. Starting with true takes the form as
// loaded to have its arrow on top, so nothing is restyled until the balloon first goes above its
// target.
bool g_lastArrowUp = true;

// Moves the layout's margin to the arrow's side.
bool MoveMarginToArrow(QLayout* layout, bool up) {
  if (!layout) return false;
  // The margin is moved and not copied: top 12 and bottom 0 become top 0 and bottom 12 for an
  // arrow below, and back again for one above. A second call for the same side would copy the 0
  // and lose the margin, so call this only when the side changes.
  QMargins margins = layout->contentsMargins();
  if (up) {
    margins.setTop(margins.bottom());
    margins.setBottom(0);
  } else {
    margins.setBottom(margins.top());
    margins.setTop(0);
  }
  layout->setContentsMargins(margins);
  return true;
}

}  // namespace

namespace Zuz::MarketingTips {

void ShowAt(const CCoreControllerBase& asker, QWidget* target) {
  if (!target) return;
  auto* tips = FindOrCreateWindow<IUITeacherMarketingToolsTipsController>(asker);
  if (!ZUZ_CHECK_AS(AssertCheck, tips, "IUITeacherMarketingToolsTipsController")) return;
  // Comes before Show, since this also makes the host a window of the target's root window.
  tips->SetTargetWidget(target);
  tips->Show();
}

}  // namespace Zuz::MarketingTips

// A balloon at a toolbar button. With sales contacts configured for the course it announces the new tools and goes
// after 5 s; without, it says that the tools will not work and leads to the course's configuration page.
class CUITeacherMarketingToolsTipsController : public CUIClassControllerBase,
                                               public IUITeacherMarketingToolsTipsController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  // Show has normally done this already; SetupUI skips whatever it has found before, so a second
  // call connects nothing twice.
  void OnHostFrameWillFirstShow() override { SetupUI(); }
  void OnInitController() override;
  void SetTargetWidget(QWidget* target) override;
  void Show() override;
  void Close() override;

 private:
  void SetupUI();
  void RequestCourseContactInfo();
  void ShowTeacherMarketingToolsTips();
  void UpdateUI();
  void UpdateTeacherMarketingToolsTipsPos();
  void OpenConfigurationPage();

  QPointer<QAbstractButton> m_btnOk;
  QPointer<QAbstractButton> m_btnConfig;
  QPointer<QAbstractButton> m_btnClose;
  QPointer<QWidget> m_widgetTips;
  QPointer<QLabel> m_label;
  QPointer<QWidget> m_widgetTarget;
  QPointer<QWidget> m_widgetTargetRootWin;
  // Starts as true and changes only on a successful reply, so a failed request leads to the
  // announcement and not to the warning about missing contacts.
  bool m_contactConfigured = true;
  bool m_moveFilterInstalled = false;
  CZuzEventFilterDelegate m_rootFilter;
};

ZUZ_REGISTER_CONTROLLER(CUITeacherMarketingToolsTipsController, IUITeacherMarketingToolsTipsController);

void CUITeacherMarketingToolsTipsController::OnInitController() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
  // The background image carries the balloon's shape with its arrow, so the window around it has
  // to be transparent. On Windows, Qt needs a frameless window for that.
  host->setAttribute(Qt::WA_TranslucentBackground);
  host->setWindowFlags(host->windowFlags() | Qt::Window | Qt::FramelessWindowHint);
}

void CUITeacherMarketingToolsTipsController::SetTargetWidget(QWidget* target) {
  if (!ZUZ_CHECK_AS(AssertCheck, target, "target")) return;
  m_widgetTarget = target;
  m_widgetTargetRootWin = Zuz::UIUtil::GetWidgetRootWin(target);
  if (!ZUZ_CHECK_AS(AssertCheck, m_widgetTargetRootWin, "m_widgetTargetRootWin")) return;
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
  // The flags are passed along because setParent without them would turn the host into an embedded
  // child widget. With Qt::Window it stays a window of its own, owned by the root window. Qt hides
  // a widget when its parent changes, which does no harm before the balloon is shown.
  host->setParent(m_widgetTargetRootWin, host->windowFlags() | Qt::Window | Qt::FramelessWindowHint);
  BaseLib::PlatformUtil::MakesureWindowIsAboveParent(host);
}

void CUITeacherMarketingToolsTipsController::Show() {
  int shown = 0;
  BaseLib::Base::GetIntConfig(kShowCountKey, shown, true);
  if (shown >= kMostShows) {
    ZUZ_LOG("MarketingTips", "已经展示过3次了，不再展示了");
    return;
  }
  BaseLib::Base::SetIntConfig(kShowCountKey, shown + 1, true);
  if (g_startedInThisProcess) {
    ZUZ_LOG("MarketingTips", "一次进程启动只展示一次，已经展示过了");
    return;
  }
  // Set before the request goes out, so a second call that comes while the reply is pending does
  // not send another.
  g_startedInThisProcess = true;
  // The widgets have to be looked up before the reply comes, as UpdateUI passes over those it has
  // no pointer to.
  SetupUI();
  RequestCourseContactInfo();
}

void CUITeacherMarketingToolsTipsController::Close() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
  // The root window can outlive the balloon, and the filter's callback uses this controller, so it
  // is taken off before the host goes.
  if (m_widgetTargetRootWin && m_moveFilterInstalled) m_widgetTargetRootWin->removeEventFilter(&m_rootFilter);
  m_moveFilterInstalled = false;
  // Close runs inside the click handlers of buttons that lie on this host, so the deletion waits
  // until control is back in the event loop.
  host->deleteLater();
}

void CUITeacherMarketingToolsTipsController::SetupUI() {
  if (!ZUZ_CHECK_AS(AssertCheck, GetHostControl(), "GetHostControl()")) return;
  // Each lookup runs only while its pointer is null. That makes the method repeatable and leaves
  // one connection per button.
  if (!m_btnOk && GetElementByNameFromHost("MatketingToolsTips_pushButtonOk", m_btnOk))
    connect(m_btnOk, &QAbstractButton::clicked, this, [this] { Close(); });
  if (!m_btnConfig && GetElementByNameFromHost("MatketingToolsTips_pushButtonConfig", m_btnConfig)) {
    connect(m_btnConfig, &QAbstractButton::clicked, this, [this] {
      OpenConfigurationPage();
      Close();
    });
  }
  if (!m_btnClose && GetElementByNameFromHost("MatketingToolsTips_toolButtonClose", m_btnClose))
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { Close(); });
  if (!m_widgetTips && GetElementByNameFromHost("widgetMarketingToolsTips", m_widgetTips))
    m_widgetTips->setAttribute(Qt::WA_StyledBackground);
  if (!m_label) GetElementByNameFromHost("MatketingToolsTips_labelTipsText", m_label);
}

void CUITeacherMarketingToolsTipsController::OpenConfigurationPage() {
  unsigned courseId = GetZuzContext()->GetContextExtInfoStruct().nCourseID;
  // The context may have no course id; only then is the classroom controller asked. If there is
  // none, the address carries cid=0.
  if (auto* classroom = TryFindController<IUIClassRoomController>(); classroom && courseId == 0)
    courseId = classroom->GetCid();
  Zuz::Misc::OpenUrl(Zuz::CourseSiteUrl(
      QString("/admin/index.html?cid=%1&term_id=%2&cmd=b#/v2/course_publish/main").arg(courseId).arg(GetTermID())));
}

void CUITeacherMarketingToolsTipsController::RequestCourseContactInfo() {
  Json::Value body;
  body["course_id"] = GetContextID();
  auto* classroom = TryFindController<IUIClassRoomController>();
  // Without a classroom controller the request still goes out, with 0 in this field.
  body["aid"] = classroom ? classroom->GetAid() : 0u;
  body["connect_scene_id"] = kContactScene;
  Json::StreamWriterBuilder writer;
  // An empty indentation makes JsonCpp write the body on a single line.
  writer["indentation"] = "";
  const QString form = QString::fromStdString(Json::writeString(writer, body));
  const QString url =
      Zuz::CourseSiteUrl(QString("/cgi-proxy/basic_info/get_course_connect_info?bkn=%1&r=%2").arg(kBkn, kR));
  Zuz::Net::CallWebCGIPostVersion(
      this, url, form,
      [guard = QPointer(this), url, form](Zuz::Net::NetErrorInfo error, const QString& reply) {
        if (!guard) return;
        ZUZ_LOG("MarketingTips", "url:[{}],errCode:[{}],postData:[{}],rsp:[{}]", url, error.errorCode, form, reply);
        Json::Value root;
        Json::CharReaderBuilder builder;
        const std::string text = reply.toStdString();
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const bool parsed = reader->parse(text.data(), text.data() + text.size(), &root, nullptr) && root.isObject();
        // A reply without a retcode counts as a success, while one that is present has to be the
        // integer 0. The test for parsed stands first, because members may be looked up only in an
        // object.
        const bool succeeded = error.errorCode == 0 && parsed &&
                               (!root.isMember("retcode") || (root["retcode"].isInt() && root["retcode"].asInt() == 0));
        if (succeeded) {
          const Json::Value& result = root["result"];
          const Json::Value contacts = result.isObject() ? result["connect_contact_list"] : Json::Value();
          // A missing result, a missing list and an empty list all count as not configured and
          // lead to the warning.
          guard->m_contactConfigured = contacts.isArray() && !contacts.empty();
        }
        guard->ShowTeacherMarketingToolsTips();
      },
      true, true, true);
}

void CUITeacherMarketingToolsTipsController::ShowTeacherMarketingToolsTips() {
  // Done before the host is shown, so that the balloon appears at once with the right text,
  // buttons and place.
  UpdateUI();
  if (QWidget* host = GetHostControl()) {
    host->show();
    host->raise();
  }
  if (m_widgetTargetRootWin && !m_moveFilterInstalled) {
    m_rootFilter.InstallEventFilter(m_widgetTargetRootWin, [this](QObject*, QEvent* event) {
      if (event->type() == QEvent::Move) UpdateTeacherMarketingToolsTipsPos();
      // Returning false lets the root window handle its events as usual; the filter only listens
      // for moves.
      return false;
    });
    m_moveFilterInstalled = true;
  }
  // Only the announcement goes by itself. The warning stays until the teacher uses one of its
  // buttons.
  if (m_contactConfigured) BaseLib::Base::PostDelayInMainThread(this, kConfiguredShownMs, [this] { Close(); });
}

void CUITeacherMarketingToolsTipsController::UpdateUI() {
  // The two states have separate buttons: OK for the announcement, configuration and close for the
  // warning.
  if (m_btnOk) m_btnOk->setVisible(m_contactConfigured);
  if (m_btnConfig) m_btnConfig->setVisible(!m_contactConfigured);
  if (m_btnClose) m_btnClose->setVisible(!m_contactConfigured);
  if (m_label) {
    m_label->setText(m_contactConfigured ? Tr("营销工具更新了购物车和互动气氛工具，活跃氛围，提升建联")
                                         : Tr("您的课程尚未配置销售老师及建联方式，这些功能将无法正常使用"));
  }
  UpdateTeacherMarketingToolsTipsPos();
}

void CUITeacherMarketingToolsTipsController::UpdateTeacherMarketingToolsTipsPos() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host && m_widgetTarget, "GetHostControl() && m_widgetTarget")) return;
  const QPoint topMid = m_widgetTarget->mapToGlobal(QPoint(m_widgetTarget->width() / 2, 0));
  const QPoint bottomMid = m_widgetTarget->mapToGlobal(QPoint(m_widgetTarget->width() / 2, m_widgetTarget->height()));
  const int width = host->width();
  const int height = host->height();
  // Distance from the host's left edge to the point put under the target's middle. For a width of
  // 330 it is (330 - 30) / 2 + 6 = 156, so a target centred at x = 500 puts the host at x = 344.
  const int left = (width - kArrowWidth) / 2 + kArrowShift;
  // The balloon goes below when the space above the target is no more than its height plus 10.
  // With height 120, a target top at y = 130 sends it below, while at 131 it stays above, at y =
  // 131 - 120 - 5 = 6.
  const bool up = height + kRoomAbove >= topMid.y();
  host->move(up ? QPoint(bottomMid.x() - left, bottomMid.y() + kGap)
                : QPoint(topMid.x() - left, topMid.y() - height - kGap));
  // Every move of the root window comes through here. Stopping while the side is unchanged saves
  // the restyling and keeps MoveMarginToArrow from running twice for one side.
  if (up == g_lastArrowUp) return;
  host->setStyleSheet(up ? kUpSheet : kDownSheet);
  if (!ZUZ_CHECK_AS(AssertCheck, m_widgetTips && MoveMarginToArrow(m_widgetTips->layout(), up), "m_widgetTips layout"))
    return;
  // In the warning state the panel that holds the close button has a margin of its own, which has
  // to change sides as well.
  if (!m_contactConfigured) {
    QWidget* panel = m_btnClose ? m_btnClose->parentWidget() : nullptr;
    if (!ZUZ_CHECK_AS(AssertCheck, panel && MoveMarginToArrow(panel->layout(), up), "close button layout")) return;
  }
  g_lastArrowUp = up;
}
