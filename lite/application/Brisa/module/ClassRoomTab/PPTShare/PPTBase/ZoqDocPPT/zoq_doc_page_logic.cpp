/*
 * Shows a document in a web view and turns its pages by running scripts in it. PlayPPTFile creates
 * the view and the timer and loads an address; OnNavigateComplete then judges by the address
 * reached which kind of page it is and sets m_nDocMode, on which the scripts, the mouse handling
 * and the scale depend. The timer keeps asking the page for a report, which comes back through
 * OnWebKitJSInvoke and fills m_pptInfo. Keys, clicks and the menu all end in GoToNextPage or
 * GoToPrePage. ClosePPTFile drops the view while the object lives on, so code that uses m_pWebCtrl
 * tests it first.
 */
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ZoqDocPPT/zoq_doc_page_logic.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ZoqDocPPT/zoq_doc_scripts.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ZoqDocPPT/zoq_doc_urls.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace {

constexpr int kRefreshIntervalMs = 4000;
constexpr quint32 kWhite = 0xFFFFFF;
// Thirty minutes.
constexpr unsigned kLoginTipMs = 1800000;
constexpr char kLoginTip[] = "当前文档需要登录Zoq文档后查看，请从'Quillon文档'授课按钮重新打开。";
// The typeof test turns the script into a no-op in a page without the PDF viewer, so it can be
// sent whatever page is loaded.
constexpr char kPdfNext[] = "if (typeof PDFViewerApplication !== 'undefined')PDFViewerApplication.page += 1;";
constexpr char kPdfPrevious[] = "if (typeof PDFViewerApplication !== 'undefined')PDFViewerApplication.page -= 1;";

}  // namespace

CZoqDocPPTWebPageLogic::CZoqDocPPTWebPageLogic(QObject* parent) : IPPTComObject(parent) {}

// The web view is created without a parent, so the QObject tree would not delete it; ClosePPTFile
// does. It also takes back the margins asked for.
CZoqDocPPTWebPageLogic::~CZoqDocPPTWebPageLogic() {
  ClosePPTFile();
  BaseLib::Base::EraseTimer(m_pRefreshTimer);
}

// The zeros mean "not known" until the page's first report, and keep the context menu shut until
// then. m_strDocUrl has to be set before GetZoqDocPlayerUrl, which reads the member and not its
// argument, and InitWeb has to run before put_url.
bool CZoqDocPPTWebPageLogic::PlayPPTFile(const QString& url) {
  m_pptInfo.totalPage = 0;
  m_pptInfo.currentPage = 0;
  m_strDocUrl = url;
  InitWeb();
  const QString player = GetZoqDocPlayerUrl(m_strDocUrl);
  // An address without a document id, such as the PDF viewer's page, is loaded as it stands.
  if (ZUZ_CHECK_POINTER(m_pWebCtrl)) m_pWebCtrl->put_url(player.isEmpty() ? url : player);
  return true;
}

void CZoqDocPPTWebPageLogic::InitWeb() {
  // The timer is made once and serves later documents too; start() on a running timer begins its
  // interval anew.
  if (!m_pRefreshTimer) {
    m_pRefreshTimer = new QTimer(this);
    connect(m_pRefreshTimer, &QTimer::timeout, this, [this] {
      // The timer goes on ticking after ClosePPTFile, and this test keeps those ticks idle.
      if (!m_pWebCtrl) return;
      InjectJSToHideTopBar();
      RunJsToGetPptInfo();
    });
  }
  m_pRefreshTimer->setSingleShot(false);
  m_pRefreshTimer->start(kRefreshIntervalMs);
  // An existing view is kept, with its connections and event filter; going on would replace the
  // pointer and leave the old view without an owner.
  if (m_pWebCtrl) return ZUZ_REPORT(AssertCheck, "m_pWebCtrl == nullptr");

  m_pWebCtrl = new CZuzCefWidget;
  // winId() makes Qt create the native window now, so the handle is there before the first page
  // reports its clip rectangle.
  m_hPlayWnd = m_pWebCtrl->winId();
  Zuz::Debug::SetFrameBKColor(m_pWebCtrl, kWhite);
  // From here on the view's keys and mouse events pass through eventFilter first.
  m_pWebCtrl->installEventFilter(this);
  // The page call writes its answer into the reference, so it must be direct.
  ZUZ_ASSERT(connect(m_pWebCtrl, &CZuzCefWidget::Signal_OnWebJSCall, this, &CZoqDocPPTWebPageLogic::OnWebKitJSInvoke,
                     Qt::DirectConnection));
  ZUZ_ASSERT(
      connect(m_pWebCtrl, &CZuzCefWidget::Signal_NavigateComplete, this, &CZoqDocPPTWebPageLogic::OnNavigateComplete));
  ZUZ_ASSERT(
      connect(m_pWebCtrl, &CZuzCefWidget::Signal_OnLoadStart, this, &CZoqDocPPTWebPageLogic::OnDocumentComplete));
}

QString CZoqDocPPTWebPageLogic::GetZoqDocPlayerUrl(const QString&) {
  const QString id = GetZoqDocIdFromZoqDocUrl(m_strDocUrl);
  if (id.isEmpty()) return {};
  // The number is taken only when there is an id: the first player address has seq=0, the next
  // seq=1.
  return ZoqDocUrls::PlayerUrl(id, m_nPlayerSeq++);
}

QString CZoqDocPPTWebPageLogic::GetZoqDocIdFromZoqDocUrl(const QString& url) { return ZoqDocUrls::DocIdOf(url); }

bool CZoqDocPPTWebPageLogic::IsZoqDocPlayerUrl(const QString& url) { return ZoqDocUrls::IsPlayerUrl(url); }

// On the object's own thread the step runs before the call returns. From another thread it is only
// queued, so that caller must not expect the page to have turned yet.
void CZoqDocPPTWebPageLogic::OnOwnThread(std::function<void()> step) {
  if (QThread::currentThread() == thread()) return step();
  BaseLib::Base::PostDelayInMainThread(this, 0, std::move(step));
}

void CZoqDocPPTWebPageLogic::GoToFirstPage() { ZUZ_REPORT(AssertCheck, "GoToFirstPage"); }

// Sends the slide player's script and the PDF viewer's one after the other, whatever the mode;
// each tests for its own object, so the one that does not fit does nothing. m_pptInfo is not
// touched here and changes with the page's next report.
void CZoqDocPPTWebPageLogic::GoToNextPage() {
  OnOwnThread([this] {
    CallWebSliderJS("nextPage", {});
    RunScript(kPdfNext);
  });
}

void CZoqDocPPTWebPageLogic::GoToPrePage() {
  OnOwnThread([this] {
    CallWebSliderJS("prevPage", {});
    RunScript(kPdfPrevious);
  });
}

// Can be called repeatedly, as the destructor does after an explicit close: without a view only
// the margins are reset. deleteLater lets a close that was started from one of the view's own
// signals finish first. The pointer is cleared by hand because QPointer would do so only at the
// real deletion, and until then other methods would still use the view.
void CZoqDocPPTWebPageLogic::ClosePPTFile() {
  AskForMargins({});
  if (!m_pWebCtrl) return;
  m_pWebCtrl->deleteLater();
  m_pWebCtrl = nullptr;
  m_hPlayWnd = 0;
}

double CZoqDocPPTWebPageLogic::GetPPTScale() const {
  if (m_nDocMode == kModePdfViewer) return -1.0;
  // The text is height and then width, so a hit at position 0 is the height and does not count.
  // "1080px1440px" has it at 6 and gives 4:3; "1440px2560px" has it at 0 and gives 16:9, as does
  // an empty text.
  return m_pptInfo.scale.indexOf("1440") > 0 ? 4.0 / 3.0 : 16.0 / 9.0;
}

QPixmap* CZoqDocPPTWebPageLogic::GetLastPixmap() {
  // The frame stays the web view's; the interface hands it out for reading.
  return m_pWebCtrl ? const_cast<QPixmap*>(m_pWebCtrl->GetLastPaintResult()) : nullptr;
}

QWidget* CZoqDocPPTWebPageLogic::GetHostWidget() { return m_pWebCtrl.data(); }

// True means that the script was handed to the view, not that it ran without an error.
bool CZoqDocPPTWebPageLogic::RunScript(const QString& code) {
  if (!ZUZ_CHECK_POINTER(m_pWebCtrl)) return false;
  m_pWebCtrl->RunJavaScriptCode(code);
  return true;
}

// The arguments are pasted in as script source, so a string argument has to bring its own quotes.
// "nextPage" with no arguments becomes slideHelper.nextPage(); behind the typeof test.
void CZoqDocPPTWebPageLogic::CallWebSliderJS(const QString& method, const QString& args) {
  RunScript(QString("if(typeof slideHelper !== 'undefined')slideHelper.%1(%2);").arg(method, args));
}

void CZoqDocPPTWebPageLogic::CallWebJs(const QString& name) {
  if (ZUZ_CHECK_POINTER(m_pWebCtrl)) m_pWebCtrl->CallJavaScript(name, {QString()});
}

// Runs in kModeUnknown too, so the bars can fold before the first navigation has been judged.
void CZoqDocPPTWebPageLogic::InjectJSToHideTopBar() {
  if (m_nDocMode != kModePdfViewer) RunScript(ZoqDocScripts::kHideTopBar);
}

void CZoqDocPPTWebPageLogic::InjectJSToBindPageChagnEvent() {
  if (m_nDocMode != kModePdfViewer) RunScript(ZoqDocScripts::kBindPageChange);
}

// In a page that has no slideHelper yet the script stops with an error inside the page and no
// report comes; the next timer tick tries again.
void CZoqDocPPTWebPageLogic::RunJsToGetPptInfo() {
  if (m_nDocMode != kModePdfViewer) RunScript(ZoqDocScripts::kReportInfo);
}

// Callers pass an invalid QVariant when there is no rectangle to tell.
void CZoqDocPPTWebPageLogic::PublishClipRect(const QVariant& rect) {
  Zuz::Misc::SetWindowQVariant(CZuzHwnd{static_cast<uintptr_t>(m_hPlayWnd)}, "capClipRect", rect);
}

void CZoqDocPPTWebPageLogic::AskForMargins(QMargins margins) {
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pPPTControlerCallback, "m_pPPTControlerCallback"))
    m_pPPTControlerCallback->OnRequestSetWBoardMargin(margins);
}

// Only the address decides what happens; isOk and httpCode are just logged. An address that fits
// no branch keeps the former mode.
void CZoqDocPPTWebPageLogic::OnNavigateComplete(bool isOk, int httpCode, const QString& url) {
  if (!ZUZ_CHECK_POINTER(m_pWebCtrl)) return;
  ZUZ_INFO("[OnNavigateComplete]isOk:{},httpCode:{},url:{}", isOk, httpCode, url);
  // The document's own page was reached instead of the player, so the player is loaded over it. A
  // player address does not match here, since its path starts with "/meetingroom/" and not with
  // "/slide/".
  if (IsZoqDocUrl(url)) {
    m_nDocMode = kModeSlidePlayer;
    // Posted so that the new load does not start inside the view's own signal. The view may be
    // closed by the time the step runs, hence the second test.
    BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
      if (!m_pWebCtrl) return;
      const QString player = GetZoqDocPlayerUrl(m_strDocUrl);
      if (!player.isEmpty()) m_pWebCtrl->put_url(player);
    });
  } else if (IsZoqDocPlayerUrl(url)) {
    m_nDocMode = kModeSlidePlayer;
    InjectJSToHideTopBar();
  } else if (ZoqDocUrls::IsBlankPage(url)) {
    if (ZUZ_CHECK_AS(SafePointerCheck, m_pPPTControlerCallback, "m_pPPTControlerCallback"))
      m_pPPTControlerCallback->onPPTWndClose();
    Zuz::UIUtil::ShowMsgBoxAsync(nullptr, kLoginTip, "提示", CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true, {}, {}, {}, 0,
                                 kLoginTipMs);
    // No margins are asked for here, as the callback has just been told that the window closes.
    return;
  } else if (ZoqDocUrls::IsPdfViewerUrl(url)) {
    m_nDocMode = kModePdfViewer;
  }
  // Takes back the sidebar margin of the page before; the PDF viewer's next report asks for it
  // again if needed.
  AskForMargins({});
}

// Connected to Signal_OnLoadStart, so despite its name it runs when a load starts.
void CZoqDocPPTWebPageLogic::OnDocumentComplete(const QString&) { InjectJSToHideTopBar(); }

// Returning true keeps the event from the view, false passes it on. Until the first accepted
// report nothing is taken and the base class decides. After that the keys work in both modes, the
// mouse only in the slide player, so that clicks in the PDF viewer reach its own page.
bool CZoqDocPPTWebPageLogic::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_pWebCtrl.data() || !m_bPageChangeBound) return IPPTComObject::eventFilter(watched, event);
  const bool player = m_nDocMode == kModeSlidePlayer;
  switch (event->type()) {
    case QEvent::KeyPress:
      switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
          GoToPrePage();
          return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_Space:
          GoToNextPage();
          return true;
        default:
          return false;
      }
    case QEvent::MouseButtonRelease:
      // The page turns on release; the press before it has gone through to the view and given it
      // the focus.
      if (!player || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      GoToNextPage();
      return true;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!player) return false;
      // Ctrl with the right button is left to the page itself. Without Ctrl the press is taken
      // even when OnRButtonDown opens no menu.
      if (mouse->button() == Qt::RightButton && !(mouse->modifiers() & Qt::ControlModifier)) {
        OnRButtonDown(mouse);
        return true;
      }
      if (mouse->button() == Qt::LeftButton) {
        // Key presses reach the filter only while the view has the focus.
        m_pWebCtrl->setFocus(Qt::OtherFocusReason);
        m_pWebCtrl->update();
      }
      return false;
    }
    default:
      return false;
  }
}

// Opens nothing while the page or the count is unknown. The menu is built on first use and kept;
// should it be deleted elsewhere, the QPointer turns null and the next click builds a new one.
void CZoqDocPPTWebPageLogic::OnRButtonDown(QMouseEvent* event) {
  if (m_pptInfo.currentPage == 0 || m_pptInfo.totalPage == 0) return;
  if (!m_pContextMenu) {
    m_pContextMenu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(nullptr, true);
    m_pContextMenu->addAction("上一步")->setObjectName("PrePage");
    m_pContextMenu->addAction("下一步")->setObjectName("nextPage");
    connect(m_pContextMenu, &QMenu::triggered, this, &CZoqDocPPTWebPageLogic::OnContextMenuItemClicked);
  }
  // popup() returns at once, so the choice arrives later through QMenu::triggered.
  m_pContextMenu->popup(event->globalPos());
}

void CZoqDocPPTWebPageLogic::OnContextMenuItemClicked(QAction* action) {
  if (!ZUZ_CHECK_AS(AssertCheck, action, "action")) return;
  // Entries are told apart by the object names given in OnRButtonDown, not by their captions, so a
  // caption may change freely but a name has to change in both places.
  if (action->objectName() == "PrePage") {
    GoToPrePage();
  } else if (action->objectName() == "nextPage") {
    GoToNextPage();
  }
}
