/*
 * Holds the notices in the order they were added, each with a small tab mark and a page in a
 * stacked widget. Adding or removing a notice ends in Refresh, which goes back to the first one
 * and restarts the switching. DisplayNotice is the single place that changes the current tab, for
 * the timer, the mouse and Refresh alike. The pages are controllers of their own, created under a
 * name made from the notice's id, filled through UpdateUI and then moved into the stack.
 */
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <QTimer>
#include <vector>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_notices.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/string_format.h"

namespace {

using StudentNoticeInfo = IUIStudentNoticeDisplayItemController::StudentNoticeInfo;

constexpr int kSwitchIntervalMs = 4000;
constexpr QSize kTabSize{11, 3};
// Has to equal the text that the notices controller puts into its placeholder, or
// RealContentNoticeCount would count it as content.
constexpr char kPlaceholderText[] = "暂无公告";
// The rule names the label by its object name. Doubled braces are literal: notice 3 gives
// QLabel#labelNoticeTab_widgetNotice_3{...}.
constexpr char kCurrentTabStyle[] = "QLabel#{}{{background-color: rgb(165, 165, 165);}}";
constexpr char kOtherTabStyle[] = "QLabel#{}{{background-color: rgb(222, 222, 222);}}";

bool IsPlaceholder(const StudentNoticeInfo& info) {
  return info.type == IUIStudentNoticeDisplayItemController::NoticeDisplayType_Text &&
         info.text == QString::fromUtf8(kPlaceholderText);
}

}  // namespace

// Pages through the student's notices: the oldest after every change, then the next every 4 seconds while the mouse
// is not over the banner; a tab mark under the mouse shows its notice and holds the switching.
class CUIStudentNoticesDisplayController : public CUIClassControllerBase, public IUIStudentNoticesDisplayController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
  ~CUIStudentNoticesDisplayController() override { BaseLib::Base::EraseTimer(m_bannerTimer); }

  void OnHostFrameWillFirstShow() override { FindWidgets(); }

  void ShowOrHideNotices(bool show) override {
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
    // Changes visibility alone; the notices, the current tab and the timer stay as they are.
    host->setVisible(show);
  }

  void AddNotice(const StudentNoticeInfo& info) override {
    // The area may add its first notice before the banner's own first show.
    if (!m_stackedwidgetNotices) FindWidgets();
    AddStudentNoticeDisplayItem(info);
    Refresh();
  }

  void RemoveNotice(unsigned id) override {
    // An unknown id removes nothing and skips Refresh, so the banner does not jump back to its
    // first notice.
    if (RemoveNotice_internal(id)) Refresh();
  }

  unsigned NoticeCount() override { return NoticesCount(); }
  unsigned NoticesCount() const { return static_cast<unsigned>(m_vecNotices.size()); }

  // Real content is the whole count less the placeholders: one placeholder and one web notice give
  // 1.
  unsigned RealContentNoticeCount() override {
    unsigned count = NoticesCount();
    for (const NoticeTabInfo& notice : m_vecNotices) {
      if (IsPlaceholder(notice.noticeInfo)) --count;
    }
    return count;
  }

  bool CheckNoticeExist(unsigned id) const {
    return std::any_of(m_vecNotices.begin(), m_vecNotices.end(),
                       [id](const NoticeTabInfo& notice) { return notice.noticeInfo.id == id; });
  }

 private:
  void FindWidgets() {
    if (!ZUZ_CHECK_AS(AssertCheck, GetElementByNameFromHost("stackedWidgetStudentNotices", m_stackedwidgetNotices),
                      "m_stackedwidgetNotices"))
      return;
    GetElementByNameFromHost("widgetNoticeTabsContainer", m_widgetNoticeTabsContainer);
    ZUZ_CHECK_AS(AssertCheck, m_widgetNoticeTabsContainer && m_widgetNoticeTabsContainer->layout(),
                 "m_widgetNoticeTabsContainer && m_widgetNoticeTabsContainer->layout()");
  }

  // One notice with its mark and page. The vector's order is the order of the marks and of the
  // switching.
  struct NoticeTabInfo {
    QPointer<QLabel> noticeTab;
    QPointer<CCoreControllerBase> noticeDisplayItemController;  // Goes with its page.
    StudentNoticeInfo noticeInfo;

    // Null once the controller is gone, so callers check the result.
    QWidget* Page() const {
      auto* page = dynamic_cast<IUIStudentNoticeDisplayItemController*>(noticeDisplayItemController.data());
      return page ? page->GetHostWidget() : nullptr;
    }
  };

  QLabel* AddStudentNoticeDisplayItem(const StudentNoticeInfo& info) {
    // Ids differ from notice to notice, and so do the names of the page and of the mark, on which
    // the lookup and the style rule depend.
    const QString instance = "widgetNotice_" + QString::number(info.id);
    auto* tab = new QLabel;
    tab->setObjectName("labelNoticeTab_" + instance);
    tab->setFixedSize(kTabSize);
    if (m_widgetNoticeTabsContainer && m_widgetNoticeTabsContainer->layout())
      m_widgetNoticeTabsContainer->layout()->addWidget(tab);
    // Entering a mark shows its notice and stops the switching; leaving it starts a full interval
    // again.
    m_eventFilter.InstallEventFilter(tab, [this, mark = QPointer(tab)](QObject*, QEvent* event) {
      if (event->type() == QEvent::Enter) {
        DisplayNotice(mark);
        BaseLib::Base::EraseTimer(m_bannerTimer);
      } else if (event->type() == QEvent::Leave) {
        StartBannerAutoSwitchTimer();
      }
      return false;
    });

    auto* page = TryFindController<IUIStudentNoticeDisplayItemController>(instance);
    if (!page) {
      // The callback gives the new controller its instance name, without which the lookup just
      // below would not find it.
      Zuz::Core::CreateGFObjectInContext(
          GetContextID(), IUIStudentNoticeDisplayItemController::xtml, nullptr, tab,
          [instance](CCoreControllerBase*, const QString&, QString& name) { name = instance; });
      page = FindController<IUIStudentNoticeDisplayItemController>(instance);
    }
    if (!ZUZ_CHECK_AS(AssertCheck, page, "noticeDisplayItem")) return nullptr;
    // The page is filled before it enters the stack.
    page->UpdateUI(info);
    if (m_stackedwidgetNotices && page->GetHostWidget()) m_stackedwidgetNotices->addWidget(page->GetHostWidget());
    // From here on the notice counts and can be displayed; DisplayNotice finds a page through this
    // entry.
    m_vecNotices.push_back({tab, dynamic_cast<CCoreControllerBase*>(page), info});
    return tab;
  }

  void Refresh() {
    if (!ZUZ_CHECK_AS(AssertCheck, GetHostControl() && m_widgetNoticeTabsContainer && m_stackedwidgetNotices,
                      "GetHostControl() && m_widgetNoticeTabsContainer && m_stackedwidgetNotices"))
      return;
    // Stopped first, so that an empty banner and one with a single notice have no switching.
    BaseLib::Base::EraseTimer(m_bannerTimer);
    if (m_vecNotices.empty()) return;
    DisplayNotice(m_vecNotices.front().noticeTab);
    // One notice needs neither marks nor a timer.
    if (m_vecNotices.size() == 1) return m_widgetNoticeTabsContainer->hide();
    m_widgetNoticeTabsContainer->show();
    // DisplayNotice returns early when the first tab is current already, and a mark just added
    // would then stay without a style.
    UpdateNoticeTabsStyle(m_currentNoticeTab);
    StartBannerAutoSwitchTimer();
  }

  void StartBannerAutoSwitchTimer() {
    BaseLib::Base::SetTimer(this, m_bannerTimer, kSwitchIntervalMs, [this] { SwitchToNext(); });
  }

  void SwitchToNext() {
    QWidget* host = GetHostControl();
    // While the mouse rests on the banner this tick is passed over and the notice stays.
    if (host && host->underMouse()) return;
    if (!ZUZ_CHECK_AS(AssertCheck, !m_vecNotices.empty(), "m_vecNotices.size() > 0")) return;
    if (QLabel* next = GetNextNoticeTab(m_currentNoticeTab)) DisplayNotice(next);
  }

  // With tabs A, B and C, A leads to B and C back to A. A tab that is not in the list, or null,
  // also leads to A.
  QLabel* GetNextNoticeTab(QLabel* tab) const {
    if (!ZUZ_CHECK_AS(AssertCheck, !m_vecNotices.empty(), "m_vecNotices.size() > 0")) return nullptr;
    for (size_t i = 0; i + 1 < m_vecNotices.size(); ++i) {
      if (m_vecNotices[i].noticeTab == tab) return m_vecNotices[i + 1].noticeTab;
    }
    return m_vecNotices.front().noticeTab;
  }

  void DisplayNotice(QLabel* tab) {
    if (!ZUZ_CHECK_AS(AssertCheck, tab, "displayNoticeTab")) return;
    // Nothing to do for the tab already shown, such as when the mouse enters its mark.
    if (tab == m_currentNoticeTab) return;
    QWidget* page = GetNoticeWidgetByNoticeTab(tab);
    if (ZUZ_CHECK_AS(AssertCheck, m_stackedwidgetNotices, "m_stackedwidgetNotices") && page)
      m_stackedwidgetNotices->setCurrentWidget(page);
    m_currentNoticeTab = tab;
    UpdateNoticeTabsStyle(tab);
  }

  // Gives null both for an unknown tab and for an entry whose page is gone; DisplayNotice then
  // leaves the stack as it is.
  QWidget* GetNoticeWidgetByNoticeTab(QLabel* tab) const {
    for (const NoticeTabInfo& notice : m_vecNotices) {
      if (notice.noticeTab != tab) continue;
      QWidget* page = notice.Page();
      ZUZ_CHECK_AS(AssertCheck, page, "noticeTabInfo.noticeDisplayItemController->GetHostWidget()");
      return page;
    }
    ZUZ_CHECK_AS(AssertCheck, false, "0");
    return nullptr;
  }

  // Restyles all marks, not just two, so the result does not depend on which tab was current
  // before.
  void UpdateNoticeTabsStyle(QLabel* current) {
    if (!ZUZ_CHECK_AS(AssertCheck, current, "currentDisplayNoticeTab")) return;
    for (const NoticeTabInfo& notice : m_vecNotices) {
      if (!notice.noticeTab) continue;
      const QString name = notice.noticeTab->objectName();
      notice.noticeTab->setStyleSheet(notice.noticeTab == current ? zuzSprintfSafeFmt(kCurrentTabStyle, name)
                                                                  : zuzSprintfSafeFmt(kOtherTabStyle, name));
    }
  }

  bool RemoveNotice_internal(unsigned id) {
    const auto found = std::find_if(m_vecNotices.begin(), m_vecNotices.end(),
                                    [id](const NoticeTabInfo& notice) { return notice.noticeInfo.id == id; });
    if (found == m_vecNotices.end()) return false;
    // Page and tab are read out first, because erasing the entry at the end invalidates found.
    QWidget* page = found->Page();
    if (page && m_stackedwidgetNotices) m_stackedwidgetNotices->removeWidget(page);
    QLabel* tab = found->noticeTab;
    if (tab && m_widgetNoticeTabsContainer && m_widgetNoticeTabsContainer->layout())
      m_widgetNoticeTabsContainer->layout()->removeWidget(tab);
    ZUZ_CHECK_AS(AssertCheck, tab && m_eventFilter.RemoveEventFilter(tab), "pHost");
    // removeWidget took the page out of the stack without deleting it, so it is deleted here.
    // deleteLater waits for the event loop, in case one of the widgets is still handling an event.
    if (page) page->deleteLater();
    if (tab) tab->deleteLater();
    m_vecNotices.erase(found);
    return true;
  }

  QPointer<QWidget> m_widgetNoticeTabsContainer;
  QPointer<QStackedWidget> m_stackedwidgetNotices;
  // After the current notice is removed this is stale until Refresh shows the first one; with no
  // notice left it turns null when the label is deleted.
  QPointer<QLabel> m_currentNoticeTab;
  std::vector<NoticeTabInfo> m_vecNotices;
  QTimer* m_bannerTimer = nullptr;
};

ZUZ_REGISTER_CONTROLLER(CUIStudentNoticesDisplayController, IUIStudentNoticesDisplayController);
