/*
 * Drives a courseware package that runs in an embedded web view: it loads the page, turns keys,
 * clicks and host commands into named JavaScript calls, and tracks which page is shown.
 * PlayPPTFile creates the view and connects its signals before giving it the address, and
 * OnNavigateComplete then starts the title, notes and page list. After a jump the code does not
 * take the page's position for granted: timers query it, and the answers return as page calls that
 * update the shared position fields. The package version decides whether the page numbers are used
 * directly or translated between the object's own order and the web page's order.
 */
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

constexpr char kTag[] = "H5PPT";
// Each id is bound to its timer when SetPPTTimer first creates it, and OnTimer chooses its action
// by it.
constexpr unsigned kQuickQueryTimer = 1;
constexpr unsigned kLateQueryTimer = 2;
constexpr unsigned kWalkTimer = 3;
constexpr int kQuickQueryMs = 100;
constexpr int kLateQueryMs = 800;
constexpr int kWalkStepMs = 120;
// At one step per 120 ms this leaves room for about 250 steps before a walk is given up.
constexpr quint64 kWalkLimitMs = 30000;
// The page needs this long after its first load before it turns pages reliably.
constexpr quint64 kStartingMs = 3500;
// Not zero, so OnNavigateComplete treats a missing web view like a call that failed and builds the
// page list itself.
constexpr int kNoWebView = 21;
constexpr uint32_t kUnknown = 0xFFFFFFFF;
constexpr char kHideOverflow[] = "window.document.body.style.overflow = 'hidden';";

}  // namespace

CH5PPTWebPageLogic::CH5PPTWebPageLogic(QObject* parent, int contextId)
    : IH5PPTComObject(parent), m_nContextId(contextId) {}

CH5PPTWebPageLogic::~CH5PPTWebPageLogic() {
  ClosePPTFile();
  BaseLib::Base::EraseTimer(m_pQuickQueryTimer);
  BaseLib::Base::EraseTimer(m_pLateQueryTimer);
  BaseLib::Base::EraseTimer(m_pWalkToPageTimer);
}

bool CH5PPTWebPageLogic::PlayPPTFile(const QString& path) {
  m_nH5PPTVersion = kVersionOld;
  m_dwTotalPage = 0;
  m_CurrentPageIndex = 0;
  m_strPPTPath = path;
  InitWeb();
  // The page lies in the package's folder, which the browser reaches by a file address.
  const QUrl url(path);
  const bool isAddress = url.isLocalFile();
  if (ZUZ_CHECK_POINTER(m_pWebCtrl)) m_pWebCtrl->put_url(isAddress ? path : QUrl::fromLocalFile(path).toString());
  ParseH5PPTPages(isAddress ? url.toLocalFile() : path);
  return true;
}

void CH5PPTWebPageLogic::InitWeb() {
  // An existing view is reported and kept, with its connections; only ClosePPTFile clears the
  // pointer so that a new one can be built.
  if (m_pWebCtrl) return ZUZ_REPORT(AssertCheck, "m_pWebCtrl == nullptr");
  m_pWebCtrl = new CZuzCefWidget;
  if (!ZUZ_CHECK_POINTER(m_pWebCtrl)) return;
  if (BaseLib::Base::GetPlatformCategory() != 0) m_pWebCtrl->setAttribute(Qt::WA_InputMethodEnabled, false);
  // winId makes Qt create the native window now; the handle is kept for GetPPTPlayWnd and must be
  // cleared together with the view.
  m_hWnd = m_pWebCtrl->winId();
  Zuz::Debug::SetFrameBKColor(m_pWebCtrl, 0xFFFFFF);
  QString reported[] = {"H5PPT_OnSlideChange", "H5PPT_OnStepChange"};
  m_pWebCtrl->RegExternalFunc(reported, 2, false);
  m_pWebCtrl->installEventFilter(this);
  // The page call writes its answer into the reference, so it must be direct.
  ZUZ_CHECK_AS(AssertCheck,
               connect(m_pWebCtrl, &CZuzCefWidget::Signal_OnWebJSCall, this, &CH5PPTWebPageLogic::OnWebKitJSInvoke,
                       Qt::DirectConnection),
               "connection");
  ZUZ_CHECK_AS(AssertCheck,
               connect(m_pWebCtrl, &CZuzCefWidget::Signal_NavigateComplete, this,
                       [this](bool, int, const QString&) { OnNavigateComplete(); }),
               "connection");
  ZUZ_CHECK_AS(AssertCheck,
               connect(m_pWebCtrl, &CZuzCefWidget::Signal_OnLoadStart, this, &CH5PPTWebPageLogic::OnDocumentComplete),
               "connection");
  m_pWebCtrl->setFocus(Qt::OtherFocusReason);
}

int CH5PPTWebPageLogic::CallWeb(const QString& name) {
  ZUZ_LOG(kTag, "[H5PPT] callweb: {}", name);
  if (!ZUZ_CHECK_POINTER(m_pWebCtrl)) return kNoWebView;
  return m_pWebCtrl->CallJavaScript(name, {QString()});
}

// Creates the timer on first use and restarts it on later calls, which drops the time already
// waited. The id is captured at creation, so one timer member must be used with the same id
// everywhere.
void CH5PPTWebPageLogic::SetPPTTimer(QTimer*& timer, unsigned id, int intervalMs, bool singleShot) {
  if (!timer) {
    timer = new QTimer(this);
    ZUZ_CHECK_AS(AssertCheck, connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); }), "connection");
  }
  timer->setSingleShot(singleShot);
  timer->start(intervalMs);
}

// A second page turn within the delays restarts both timers, so a quick series of turns ends in
// one pair of queries.
void CH5PPTWebPageLogic::PageMaybeChange() {
  SetPPTTimer(m_pQuickQueryTimer, kQuickQueryTimer, kQuickQueryMs, true);
  SetPPTTimer(m_pLateQueryTimer, kLateQueryTimer, kLateQueryMs, true);
}

void CH5PPTWebPageLogic::OnTimer(unsigned id) {
  switch (id) {
    // The position is not returned here: the page answers by a call of the same name, handled by
    // CurrentSlideAnswer or CurrentSlideAndStepAnswer.
    case kQuickQueryTimer:
    case kLateQueryTimer:
      CallWeb(m_nH5PPTVersion == kVersionSteps ? "RUZ_H5PPT_getCurrentSlideAndStepIndex"
                                               : "RUZ_H5PPT_getCurrentSlideIndex");
      return;
    case kWalkTimer:
      // Each tick moves one page, a distance of 1, so GoToPage does not start another walk. From
      // page 3 to 6 the ticks go to 4, 5 and 6, and the next tick finds the target reached and
      // ends the walk. The time limit ends a walk whose target is not reached.
      if (m_dwWalkTargetPage != m_CurrentPageIndex &&
          Util::Time::GetTickCount64() - m_llWalkStartTick <= kWalkLimitMs) {
        GoToPage(m_CurrentPageIndex < m_dwWalkTargetPage ? m_CurrentPageIndex + 1 : m_CurrentPageIndex - 1);
      } else {
        BaseLib::Base::EraseTimer(m_pWalkToPageTimer);
      }
      return;
    default:
      return;
  }
}

// Returns 0 while the page is unknown and sends a query, whose answer fills m_CurrentPageIndex for
// later callers.
int CH5PPTWebPageLogic::getCurrentPage() {
  if (m_CurrentPageIndex) return static_cast<int>(m_CurrentPageIndex);
  OnTimer(kQuickQueryTimer);
  return 0;
}

// While the total is unknown the caller gets 0xFFFFFFFF as an int, that is -1, not 0. The query's
// answer is stored by TotalAnswer.
int CH5PPTWebPageLogic::getTotalPage() {
  if (m_dwTotalPage) return static_cast<int>(m_dwTotalPage);
  CallWeb("RUZ_H5PPT_getTotalSlideNumber");
  return static_cast<int>(kUnknown);
}

// A tick of 0 means that no load has completed, which does not count as starting. With a first
// load completed at tick 10000, turns are refused up to 13499 and accepted from 13500.
bool CH5PPTWebPageLogic::IsStarting() const {
  return m_llNavigateCompleteTick && Util::Time::GetTickCount64() - m_llNavigateCompleteTick < kStartingMs;
}

bool CH5PPTWebPageLogic::CheckIsReadyToChangePageAndShowToastIfNotReady() {
  if (IsStarting()) {
    Zuz::UIUtil::ShowToast(tr("正在初始化H5PPT,\u00A0请稍后翻页(042-112.2)"));
    return false;
  }
  return true;
}

// Takes one of three ways: a walk to a distant page, a selection made here for a new whiteboard
// page, or a jump inside the web page. The distance subtracts the smaller number from the larger
// because both are unsigned and would wrap below zero.
void CH5PPTWebPageLogic::GoToPage(unsigned index) {
  if (!CheckIsReadyToChangePageAndShowToastIfNotReady()) return;
  const uint32_t distance = index > m_CurrentPageIndex ? index - m_CurrentPageIndex : m_CurrentPageIndex - index;
  // Only a target beyond the furthest page reached is walked to. With page 4 reached and page 2
  // current, page 7 is walked to, while page 4 is jumped to directly.
  if (index > m_dwMaxReachedPage && distance >= 2 && !m_mapExtensionPages.empty()) {
    // The page lays out its whiteboard pages only as it reaches them, so it is walked there one page at a time.
    m_dwWalkTargetPage = index;
    SetPPTTimer(m_pWalkToPageTimer, kWalkTimer, kWalkStepMs, false);
    m_llWalkStartTick = Util::Time::GetTickCount64();
    return;
  }
  // In an old package the page number serves as the id; in the others the id is looked up in the
  // page order.
  const uint32_t id = m_nH5PPTVersion == kVersionOld ? index : GetContentFromIndexWhenNewMode(index, m_vecIds);
  // A new whiteboard page is selected without calling the web page, so no report will follow and
  // the selection must be completed here.
  if (m_mapNewWBoardPages.contains(id)) {
    m_CurrentPageIndex = index;
    OnNewPageSelectedAndUpdateIfIsWBoard();
    m_dwCurStep = 0;
    return;
  }
  if (!ZUZ_CHECK_POINTER(m_pWebCtrl)) return;
  m_CurrentPageIndex = index;
  // Our pages count from 1 and the web page's slides from 0, so web page 4 is sent as "3". The
  // signed 64-bit type lets a page of 0 become -1 instead of a huge number.
  const QString web = QString::number(static_cast<int64_t>(EditPageIndexToWebPageIndex(index)) - 1);
  ZUZ_LOG(kTag, "[H5PPT]call: gotoIndex {} converToWeb:{}", index, web);
  ZUZ_ASSERT(m_pWebCtrl->CallJavaScript("H5PPT_gotoSlide", {web}) == 0);
  m_dwCurStep = 0;
  // The answer handlers drop a slide equal to the last one reported; -1 makes them accept the next
  // answer even if it names the same slide as before the jump.
  m_nLastReportedSlide = -1;
  PageMaybeChange();
}

// Sets the position fields at once and schedules no query, unlike GoToPage.
void CH5PPTWebPageLogic::GoToFirstPage() {
  if (ZUZ_CHECK_POINTER(m_pWebCtrl)) m_pWebCtrl->CallJavaScript("H5PPT_gotoSlide", {"0"});
  m_dwCurStep = 0;
  m_CurrentPageIndex = 1;
  if (m_nH5PPTVersion != kVersionOld) m_dwCurWebPage = 1;
}

void CH5PPTWebPageLogic::GoToNextPage() {
  if (!CheckIsReadyToChangePageAndShowToastIfNotReady()) return;
  // In an old package the page steps by itself and reports the result through H5PPT_OnSlideChange
  // and H5PPT_OnStepChange, so no query is scheduled.
  if (m_nH5PPTVersion != kVersionOld) return NextOrPreStep(true);
  CallWeb("H5PPT_gotoNextStep");
  ZUZ_INFO("[H5PPT]call: {}", "gotoNextStep");
}

void CH5PPTWebPageLogic::GoToPrePage() {
  if (!CheckIsReadyToChangePageAndShowToastIfNotReady()) return;
  if (m_nH5PPTVersion != kVersionOld) return NextOrPreStep(false);
  CallWeb("H5PPT_gotoPreviousStep");
  ZUZ_INFO("[H5PPT]call: {}", "gotoPreviousStep");
}

// A whiteboard page has no steps in the web page, so from there a step is a turn by one whole
// page.
void CH5PPTWebPageLogic::NextOrPreStep(bool forward) {
  PageMaybeChange();
  ZUZ_INFO("[H5PPT] NextOrPreStep isCurWB:{} ", m_bCurIsWBoard ? 1 : 0);
  if (m_bCurIsWBoard) return GoToPage(forward ? m_CurrentPageIndex + 1 : m_CurrentPageIndex - 1);
  CallWeb(forward ? "H5PPT_gotoNextStep" : "H5PPT_gotoPreviousStep");
}

void CH5PPTWebPageLogic::OnNavigateComplete() {
  // Only the first load sets the tick, so a later navigation does not hold back page turns again.
  if (!m_llNavigateCompleteTick) m_llNavigateCompleteTick = Util::Time::GetTickCount64();
  ZUZ_INFO("[H5PPT]NavigateComplete");
  GetPPTTitle();
  if (m_nH5PPTVersion == kVersionOld) return InitPreviewer();
  if (ZUZ_CHECK_POINTER(m_pWebCtrl)) m_pWebCtrl->RunJavaScriptCode(kHideOverflow);
  // The page's answer builds the page list and selects the page; without one that is done here.
  if (CallWeb("RUZ_H5PPT_getAnnotation") != 0) {
    ZUZ_REPORT(AssertCheck, "0");
    InitPreviewer();
    OnNewPageSelectedAndUpdateIfIsWBoard();
  }
}

void CH5PPTWebPageLogic::OnDocumentComplete(const QString&) { ZUZ_INFO("[H5PPT] OnDocumentComplete"); }

// The host is told first, while the view still exists. Deletion is deferred because a close may
// come from inside one of the view's own events. The destructor runs this again, and the null
// checks skip what is already gone.
void CH5PPTWebPageLogic::ClosePPTFile() {
  if (m_h5PPTCB) m_h5PPTCB->OnRequestClose();
  if (m_pWebCtrl) {
    m_pWebCtrl->deleteLater();
    m_pWebCtrl = nullptr;
    m_hWnd = 0;
  }
  CloseAnnotationWindow();
  if (m_pContextMenu) {
    m_pContextMenu->deleteLater();
    m_pContextMenu = nullptr;
  }
  if (m_lvPPTPages) m_lvPPTPages->deleteLater();
  if (m_pfrmPreviewerTools) m_pfrmPreviewerTools->deleteLater();
}

uint64_t CH5PPTWebPageLogic::GetPPTPlayWnd() {
  if (!m_hWnd) ZUZ_REPORT(AssertCheck, "m_hWnd");
  return m_hWnd;
}

void CH5PPTWebPageLogic::GetHostGFFrame(QPointer<QWidget>& frame) { frame = m_pWebCtrl.data(); }

// Returns the title known so far, which may be empty; TitleAnswer stores the page's answer and
// passes it to the host.
QString CH5PPTWebPageLogic::GetPPTTitle() {
  CallWeb("RUZ_H5PPT_getPPTTitle");
  return m_strTitle;
}

void CH5PPTWebPageLogic::prepareForWboard(bool on) {
  if (ZUZ_CHECK_POINTER(m_pWebCtrl)) m_pWebCtrl->prepareForWboard(on);
}

void CH5PPTWebPageLogic::SetH5PPTScale(double scale) {
  if (!ZUZ_CHECK_AS(AssertCheck, scale != 0.0, "scale != 0.0")) return;
  m_dPPTScale = scale;
}

bool CH5PPTWebPageLogic::IsWBoardPage(uint32_t pageId) {
  return m_mapNewWBoardPages.contains(pageId) || m_mapExtensionPages.contains(pageId);
}

// Page 7 gives "data/ext7.png". The folder is joined without a separator, so m_strH5PPTDir has to
// end with a slash.
QString CH5PPTWebPageLogic::GetWboardExtSrcPath(uint32_t pageId, bool absolute) {
  const QString relative = QString("data/ext%1.png").arg(pageId);
  return absolute ? m_strH5PPTDir + relative : relative;
}

// Turning keys are consumed, so the web view does not handle them a second time. As they are also
// marked ignored, Qt goes on to offer them to the parent widgets. Mouse events are acted on here
// and still passed to the base class's filter.
bool CH5PPTWebPageLogic::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_pWebCtrl.data()) return IH5PPTComObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
          GoToPrePage();
          event->ignore();
          return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_Space:
          GoToNextPage();
          event->ignore();
          return true;
        default:
          break;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) OnLButtonUp(static_cast<QMouseEvent*>(event));
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton && !(mouse->modifiers() & Qt::ControlModifier)) OnRButtonDown(mouse);
      if (mouse->button() == Qt::LeftButton) OnLButtonDown(mouse);
      break;
    }
    default:
      break;
  }
  return IH5PPTComObject::eventFilter(watched, event);
}

// Takes the keyboard focus back to the view, since the turning keys are caught only when they are
// sent to it.
void CH5PPTWebPageLogic::OnLButtonDown(QMouseEvent*) {
  if (!m_pWebCtrl) return;
  m_pWebCtrl->setFocus(Qt::OtherFocusReason);
  m_pWebCtrl->update();
}

// A click turns to the next step, but not with Control held, nor in an old package, whose page turns by itself.
void CH5PPTWebPageLogic::OnLButtonUp(QMouseEvent* event) {
  if (m_nH5PPTVersion == kVersionOld || (event->modifiers() & Qt::ControlModifier)) return;
  GoToNextPage();
  event->accept();
}
