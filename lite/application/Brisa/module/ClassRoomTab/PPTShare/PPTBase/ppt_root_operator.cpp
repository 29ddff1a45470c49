/*
 * Plays a courseware through one current playback object or, when there is none, through the
 * window controller, and carries calls down to it and its notices up to the tab's callback. Opens
 * that use Install wire the object's callbacks first, then play the file, then share its play
 * window. Command opens clear the object, which sends page turns and the play window query to the
 * controller. Pool steps and UnInit take the same lock, so no step runs during or after UnInit.
 * Init has to come before an open, because the notices go to the callback it stores.
 */
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_root_operator.h"

#include <QApplication>
#include <QThread>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ZoqDocPPT/zoq_doc_page_logic.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/keynote_page_logic.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_viewer_object.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_wnd_controler.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/platform/shared_files.h"
#include "lite/framework/edubase/platform/window_util.h"

// Set by Init and again by the Office and WPS opens. UnInit and the destructor clear it only while
// it is still their own, so an operator that goes away leaves a later one registered.
IPPTRootOperatorCallBack* g_pCallBack = nullptr;

namespace ZuzPPT {

// The callback is tested twice: here to save a useless post, and again in the main loop, because
// the operator may have been uninitialised in between. The page count is always 0.
void PPTOutputLog(const QString& text, State state, void*) {
  if (!g_pCallBack) return;
  BaseLib::Base::PostDelayInMainThread(nullptr, 0, [text, state] {
    if (g_pCallBack) g_pCallBack->OnOpenStateChange(state, text, 0);
  });
}

}  // namespace ZuzPPT

namespace {

// A pool step may hold the last reference to an object of widgets, which must die on their own thread. By then the
// operator that made it may be gone, so an object destroyed later tells nobody.
std::shared_ptr<IPPTComObject> Shared(IPPTComObject* object) {
  return std::shared_ptr<IPPTComObject>(object, [](IPPTComObject* dying) {
    // On the object's own thread it dies at once with its callbacks still set, so the operator has
    // to be whole at that moment. From another thread the deletion is posted, and the callbacks
    // are cleared first.
    if (dying->thread() == QThread::currentThread()) return delete dying;
    BaseLib::Base::PostDelayInMainThread(dying, 0, [dying] {
      dying->m_pptInfoCallback = nullptr;
      dying->m_pPPTControlerCallback = nullptr;
      if (auto* h5 = qobject_cast<IH5PPTComObject*>(dying)) h5->m_h5PPTCB = nullptr;
      delete dying;
    });
  });
}

}  // namespace

CPPTRootOperator::CPPTRootOperator(QObject* parent, int contextId) : QObject(parent), m_nContextId(contextId) {
  m_CmdControler = new CPPTWndControler(this, this);
}

CPPTRootOperator::~CPPTRootOperator() {
  {
    // Taking the lock waits for a pool step that is running now. Steps still queued find
    // `destroyed` set and do nothing.
    const std::lock_guard lock(m_unInitState->m_lockUnInit);
    m_unInitState->destroyed = true;
  }
  if (m_pCallBack && g_pCallBack == m_pCallBack) g_pCallBack = nullptr;
  // Dropped here and not with the other members, because m_unInitState is declared later and would
  // be gone first, while a dying object may still give a notice that asks IsUnInited.
  m_ComObject.reset();
}

void CPPTRootOperator::Init(IPPTRootOperatorCallBack* callback) {
  // A callback left by another operator is reported and then replaced: the latest one wins.
  if (g_pCallBack) ZUZ_REPORT(FaultCheck, "g_pCallBack == nullptr");
  m_pCallBack = callback;
  g_pCallBack = callback;
}

void CPPTRootOperator::UnInit() {
  // Held to the end, so no pool step sees a half closed operator. The callback is cleared before
  // Close, which keeps notices caused by the closing from the tab. Nothing sets m_bUnInited back,
  // so pool steps and open results stay off for good.
  const std::lock_guard lock(m_unInitState->m_lockUnInit);
  if (g_pCallBack == m_pCallBack) g_pCallBack = nullptr;
  m_pCallBack = nullptr;
  Close();
  if (ZUZ_CHECK_POINTER(m_CmdControler)) m_CmdControler->CloseHostWndInMainThread();
  m_ComObject.reset();
  m_unInitState->m_bUnInited = true;
}

// Closes through the window controller only. The current object stays until UnInit, onPPTWndClose
// or another open drops it.
bool CPPTRootOperator::Close() {
  ZUZ_REQUIRE(m_CmdControler, false);
  return m_CmdControler->ClosePPTFile();
}

bool CPPTRootOperator::IsUnInited() {
  const std::lock_guard lock(m_unInitState->m_lockUnInit);
  return m_unInitState->m_bUnInited;
}

// The step gets its own reference to the state, so the lock and flags can be read even after the
// operator is gone; this also makes a captured `this` usable in a step. Steps of one operator run
// one at a time. A step must not wait for the main thread, which may itself be waiting for this
// lock in UnInit, IsUnInited or the destructor.
void CPPTRootOperator::PostToPool(std::function<void()> step) {
  BaseLib::Base::PostDelayInSubThread(nullptr, 0, [state = m_unInitState, step = std::move(step)] {
    const std::lock_guard lock(state->m_lockUnInit);
    if (!state->m_bUnInited && !state->destroyed) step();
  });
}

// The callbacks are set before the caller plays the file, so notices given while it opens arrive.
// The returned reference keeps the object alive through the open even if a notice resets
// m_ComObject.
std::shared_ptr<IPPTComObject> CPPTRootOperator::Install(std::shared_ptr<IPPTComObject> object) {
  m_ComObject = std::move(object);
  m_ComObject->m_pptInfoCallback = this;
  m_ComObject->m_pPPTControlerCallback = this;
  if (auto* h5 = H5Object()) h5->m_h5PPTCB = this;
  return m_ComObject;
}

// Null both when nothing is open and when the current courseware is of another kind.
IH5PPTComObject* CPPTRootOperator::H5Object() const { return dynamic_cast<IH5PPTComObject*>(m_ComObject.get()); }

bool CPPTRootOperator::OpenKeyNotePage(const QString& path, QPointer<QWidget>& host) {
  // Tested before Install, so that without a controller the current courseware stays as it was.
  ZUZ_REQUIRE(m_CmdControler, false);
  const auto object = Install(Shared(new CKeynotePageLogic(nullptr, 0)));
  if (!object->PlayPPTFile(path)) return false;
  m_CmdControler->DirectSharePPTWnd(object->GetPPTPlayWnd());
  host = object->GetHostWidget();
  BaseLib::PlatformUtil::SetKeynoteShareStat(true);
  // Runs in a later turn, after the caller has received `host`. The courseware may have been
  // closed or replaced by then, so the object is looked up again and not captured.
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
    if (!m_ComObject) return;
    if (QWidget* hostWidget = m_ComObject->GetHostWidget()) {
      BaseLib::PlatformUtil::NativeAddSubview(hostWidget->winId(), m_ComObject->GetNativeWinID(), true);
    }
  });
  return true;
}

bool CPPTRootOperator::OpenPPTByWebDoc(const QString& url, QPointer<QWidget>& host) {
  ZUZ_REQUIRE(m_CmdControler, false);
  const auto object = Install(Shared(new CZoqDocPPTWebPageLogic));
  if (!object->PlayPPTFile(url)) return false;
  m_CmdControler->DirectSharePPTWnd(object->GetPPTPlayWnd());
  host = object->GetHostWidget();
  return true;
}

bool CPPTRootOperator::OpenPPTByH5Web(const QString& path, QPointer<QWidget>& frame) {
  // Set before the object is made, so that even the first page step runs on the caller's thread.
  m_bPageOpsInCallerThread = true;
  const auto object = Install(Shared(new CH5PPTWebPageLogic(nullptr, m_nContextId)));
  if (!object->PlayPPTFile(path)) return false;
  // A missing controller only skips the sharing here and the open still succeeds, while the two
  // opens above refuse to start.
  if (ZUZ_CHECK_POINTER(m_CmdControler)) m_CmdControler->DirectSharePPTWnd(object->GetPPTPlayWnd());
  object->GetHostGFFrame(frame);
  return true;
}

// Without a known program path these opens end at once, as they always do here, where no path is known.
bool CPPTRootOperator::OpenPPTByOfficeInComObj(const QString& path) {
  m_bPageOpsInCallerThread = false;
  // Takes the registration back from an operator initialised since, so that log states and
  // activations reach this tab.
  g_pCallBack = m_pCallBack;
  if (m_CmdControler && m_CmdControler->GetPPTExePath(false).isEmpty()) return false;
  IPPTComObject* object = NewOfficePPTComObject();
  m_ComObject = object ? Shared(object) : nullptr;
  m_strComObjFilePath = path;
  ZUZ_CHECK_POINTER(m_CmdControler);
  PostToPool([this, path] { doOpenPPTByOfficeInComObj_InSubThread(path); });
  return true;
}

// No office automation object exists on this system, so there is nothing to play.
void CPPTRootOperator::doOpenPPTByOfficeInComObj_InSubThread(const QString&) {}

// The program path is tested before m_ComObject is replaced, so a refused open leaves the current
// courseware in place. True means only that the step was queued, not that the file plays.
bool CPPTRootOperator::OpenPPTByWPSInComObj(const QString& path) {
  g_pCallBack = m_pCallBack;
  if (m_CmdControler && m_CmdControler->GetPPTExePath(true).isEmpty()) return false;
  IPPTComObject* object = NewWPSPPTComObject();
  m_ComObject = object ? Shared(object) : nullptr;
  ZUZ_CHECK_POINTER(m_CmdControler);
  PostToPool([this, path] { doOpenPPTByWPSInComObj(path); });
  return true;
}

void CPPTRootOperator::doOpenPPTByWPSInComObj(const QString& path) {
  // The local reference keeps the object alive while it plays, even if the main thread resets
  // m_ComObject meanwhile. If it ends up as the last one, the deleter moves the destruction to the
  // object's own thread.
  const auto object = m_ComObject;
  if (ZUZ_CHECK_AS(SafePointerCheck, object, "m_ComObject.get()")) object->PlayPPTFile(path);
}

bool CPPTRootOperator::OpenPPTByOfficeInCmd(const QString& path) {
  m_bPageOpsInCallerThread = false;
  g_pCallBack = m_pCallBack;
  // A refusal comes before anything is torn down, so the courseware shown now survives it.
  if (checkUserIsPlayingPPT(path)) return false;
  // With no object, page turns and GetPPTPlayWnd fall through to the controller. The host window
  // is made here on the caller's thread, before the pool step that plays into it is queued.
  m_ComObject.reset();
  if (ZUZ_CHECK_POINTER(m_CmdControler)) m_CmdControler->CreateHostWndInMainThread();
  PostToPool([this, path] { doOpenPPTByOfficeInCmd(path); });
  return true;
}

bool CPPTRootOperator::OpenPPTByWPSInCmd(const QString& path) {
  g_pCallBack = m_pCallBack;
  if (checkUserIsPlayingPPT(path)) return false;
  m_ComObject.reset();
  if (ZUZ_CHECK_POINTER(m_CmdControler)) m_CmdControler->CreateHostWndInMainThread();
  PostToPool([this, path] { doOpenPPTByWPSInCmd(path); });
  return true;
}

// The flag passed to the controller is false for Office and true for WPS, as in GetPPTExePath.
void CPPTRootOperator::doOpenPPTByOfficeInCmd(const QString& path) {
  const QPointer<CPPTWndControler> controller = m_CmdControler;
  if (ZUZ_CHECK_POINTER(controller)) controller->PlayPPTFileAndHostToIt(path, false);
}

void CPPTRootOperator::doOpenPPTByWPSInCmd(const QString& path) {
  const QPointer<CPPTWndControler> controller = m_CmdControler;
  if (ZUZ_CHECK_POINTER(controller)) controller->PlayPPTFileAndHostToIt(path, true);
}

// False lets the open go on. The controller is asked only when there is a callback and that
// callback answers false, which is its default.
bool CPPTRootOperator::checkUserIsPlayingPPT(const QString& path) {
  if (!m_pCallBack || m_pCallBack->OncheckUserNowOpenPPTFile() || !m_CmdControler) return false;
  return m_CmdControler->checkUserNowOpenPPTFile(path);
}

bool CPPTRootOperator::OpenPPTByPPTViewerInCmd(const QString& path) {
  // Page steps for the viewer go to the pool, also when a web courseware was open before.
  m_bPageOpsInCallerThread = false;
  const auto object = Install(Shared(new CPPTViewerObject));
  if (!object->PlayPPTFile(path)) return false;
  if (ZUZ_CHECK_POINTER(m_CmdControler)) m_CmdControler->DirectSharePPTWnd(object->GetPPTPlayWnd());
  return true;
}

bool CPPTRootOperator::OpenPPTByOfficePPTViewer(const QString& path) {
  ZUZ_FAULT();
  m_bPageOpsInCallerThread = false;
  const auto object = m_ComObject;
  if (!object) return false;
  const bool played = object->PlayPPTFile(path);
  if (played && ZUZ_CHECK_POINTER(m_CmdControler)) m_CmdControler->DirectSharePPTWnd(object->GetPPTPlayWnd());
  return played;
}

// On the caller's thread a plain test is enough, since the tab calls UnInit on that same thread.
// On the pool, test and step have to share one lock, which PostToPool sees to.
void CPPTRootOperator::RunPageStep(std::function<void()> step) {
  if (m_bPageOpsInCallerThread) {
    if (!IsUnInited()) step();
  } else {
    PostToPool(std::move(step));
  }
}

// A step keeps its own reference to the object it was asked for, which a new open may replace meanwhile.
void CPPTRootOperator::NextPage() {
  RunPageStep([this, object = m_ComObject] { doNextPage(object); });
}

void CPPTRootOperator::PrePage() {
  RunPageStep([this, object = m_ComObject] { doPrePage(object); });
}

void CPPTRootOperator::GetCurrentPage() {
  RunPageStep([this, object = m_ComObject] { doGetCurrentPage(object); });
}

// The object is the one captured when the turn was asked for. Null means there was none, as after
// a command open, and the controller turns the page instead.
void CPPTRootOperator::doNextPage(const std::shared_ptr<IPPTComObject>& object) {
  if (object) return object->GoToNextPage();
  const QPointer<CPPTWndControler> controller = m_CmdControler;
  if (ZUZ_CHECK_POINTER(controller)) controller->GoToNextPage();
}

void CPPTRootOperator::doPrePage(const std::shared_ptr<IPPTComObject>& object) {
  if (object) return object->GoToPrePage();
  const QPointer<CPPTWndControler> controller = m_CmdControler;
  if (ZUZ_CHECK_POINTER(controller)) controller->GoToPrePage();
}

// Without an object the page is -1, so after a command open the tab gets -1 for both page and
// total. The answer is posted because this may run on the pool.
void CPPTRootOperator::doGetCurrentPage(const std::shared_ptr<IPPTComObject>& object) {
  const int page = object ? object->getCurrentPage() : -1;
  BaseLib::Base::PostDelayInMainThread(this, 0, [this, page] { doCallGetCurrentPageResult(page); });
}

// The total is the object's that is current now, and the callback the one set now.
void CPPTRootOperator::doCallGetCurrentPageResult(int page) {
  const int total = m_ComObject ? m_ComObject->getTotalPage() : -1;
  if (m_pCallBack) m_pCallBack->OnGetPPTCurrentPage(page, total);
}

// Without an object this gives 0, while the posted answer of GetCurrentPage gives -1.
int CPPTRootOperator::GetCurrentPageInMain() { return m_ComObject ? m_ComObject->getCurrentPage() : 0; }
int CPPTRootOperator::GetTotalPage() { return m_ComObject ? m_ComObject->getTotalPage() : 0; }
bool CPPTRootOperator::IsWBoardPage(uint32_t pageId) { return m_ComObject && m_ComObject->IsWBoardPage(pageId); }

// An object that reports 0, as the base class does, counts as having no window, and the controller
// is asked instead.
uint64_t CPPTRootOperator::GetPPTPlayWnd() {
  if (m_ComObject) {
    if (const uint64_t window = m_ComObject->GetPPTPlayWnd()) return window;
  }
  return m_CmdControler ? m_CmdControler->GetPPTPlayWnd() : 0;
}

QPixmap* CPPTRootOperator::GetLastPixmap() { return m_ComObject ? m_ComObject->GetLastPixmap() : nullptr; }

QRect CPPTRootOperator::GetHostWidgetRect(bool inDevicePixels) {
  QWidget* host = m_ComObject ? m_ComObject->GetHostWidget() : nullptr;
  if (!host) return {};
  // The position is mapped to the screen, and the size is taken from the geometry, whose own
  // position is relative to the parent. With a ratio of 2, a host at (100, 50) of 800 by 600
  // becomes (200, 100) of 1600 by 1200.
  const QRect logical(host->mapToGlobal(QPoint(0, 0)), host->geometry().size());
  if (!inDevicePixels) return logical;
  const int ratio = qApp ? static_cast<int>(qApp->devicePixelRatio()) : 1;
  return {logical.left() * ratio, logical.top() * ratio, logical.width() * ratio, logical.height() * ratio};
}

uint64_t CPPTRootOperator::getHostWnd() { return m_CmdControler ? m_CmdControler->getHostWnd() : 0; }
int CPPTRootOperator::GetOfficeVer() { return m_CmdControler ? m_CmdControler->GetOfficeVer() : 0; }
// Installed means that the controller knows a program path, the same test that
// OpenPPTByWPSInComObj makes.
bool CPPTRootOperator::IsWPSInstall() { return m_CmdControler && !m_CmdControler->GetPPTExePath(true).isEmpty(); }
bool CPPTRootOperator::IsPPTViewerExeMode() { return dynamic_cast<CPPTViewerObject*>(m_ComObject.get()); }
bool CPPTRootOperator::IsPPTZoqDocMode() { return dynamic_cast<CZoqDocPPTWebPageLogic*>(m_ComObject.get()); }
double CPPTRootOperator::GetPPTScale() { return m_ComObject ? m_ComObject->GetPPTScale() : 0.0; }

void CPPTRootOperator::InsertH5PPTWBoardPage(QPixmap* picture) {
  // For another kind of courseware H5Object gives null, the check fails and the call ends without
  // effect. The other whiteboard calls that change pages work the same way.
  if (auto* h5 = H5Object(); ZUZ_CHECK_AS(SafePointerCheck, h5, "pH5PPTObj")) h5->InsertH5PPTWBoardPage(picture);
}

void CPPTRootOperator::RemoveH5PPTWBoardPage(uint32_t pageId) {
  if (auto* h5 = H5Object(); ZUZ_CHECK_AS(SafePointerCheck, h5, "pH5PPTObj")) h5->RemoveH5PPTWBoardPage(pageId);
}

uint32_t CPPTRootOperator::GetH5PPTCurPageId() {
  if (auto* h5 = qobject_cast<IH5PPTComObject*>(m_ComObject.get())) return h5->GetH5PPTCurPageId();
  // An online document has no page ids, so its page number serves as one.
  if (auto* doc = qobject_cast<CZoqDocPPTWebPageLogic*>(m_ComObject.get())) return doc->getCurrentPage();
  ZUZ_FAULT();
  return 0;
}

bool CPPTRootOperator::IsNewH5PPTMode() {
  auto* h5 = H5Object();
  // Other kinds of courseware simply answer false, without a failed check.
  return h5 && h5->IsH5PPTNewMode();
}

void CPPTRootOperator::SyncH5PPTWboardPage(QPixmap* picture, uint32_t pageId) {
  if (auto* h5 = H5Object(); ZUZ_CHECK_AS(SafePointerCheck, h5, "pH5PPTObj")) h5->SyncH5PPTWboradPage(picture, pageId);
}

void CPPTRootOperator::DropH5PPTWBoradChanges() {
  if (auto* h5 = H5Object(); ZUZ_CHECK_AS(SafePointerCheck, h5, "pH5PPTObj")) h5->DropH5PPTWBoradChanges();
}

bool CPPTRootOperator::SaveH5PPTWBoradChanges() {
  auto* h5 = H5Object();
  // False stands both for a failed save and for a courseware that is not web courseware.
  return h5 && h5->SaveH5PPTWBoradChanges();
}

bool CPPTRootOperator::IsH5PPTPageChanged() {
  auto* h5 = H5Object();
  ZUZ_REQUIRE(h5, false);
  return h5->IsH5PPTPageChanged();
}

std::shared_ptr<QPixmap> CPPTRootOperator::GetCurrentPPTFakeSliderTexture() {
  auto* h5 = H5Object();
  ZUZ_REQUIRE(h5, nullptr);
  return h5->GetCurrentPPTFakeSliderTexture();
}

void CPPTRootOperator::SetH5PPTScale(double scale) {
  // Ignored without a check for other kinds, so it may be called whatever is open.
  if (auto* h5 = H5Object()) h5->SetH5PPTScale(scale);
}

QString CPPTRootOperator::GetWboardExtSrcPath(uint32_t pageId, bool absolute) {
  auto* h5 = H5Object();
  ZUZ_REQUIRE(h5, {});
  return h5->GetWboardExtSrcPath(pageId, absolute);
}

int CPPTRootOperator::GetWebKnownPageIndexById(uint32_t pageId) {
  auto* h5 = H5Object();
  // -1 when no web courseware is current, the same value the base class gives for an unknown page.
  ZUZ_REQUIRE(h5, -1);
  return h5->GetWebKnownPageIndexById(pageId);
}

int CPPTRootOperator::GetH5PPTPageStep() {
  auto* h5 = H5Object();
  ZUZ_REQUIRE(h5, -1);
  return h5->GetH5PPTPageStep();
}

void CPPTRootOperator::PrepareWKWebViewForWboard(bool prepare) {
  const auto object = m_ComObject;
  // Goes to any kind of object, not only web courseware; the base class does nothing.
  if (ZUZ_CHECK_POINTER(object)) object->prepareForWboard(prepare);
}

void CPPTRootOperator::DirectHostToWin(uint64_t window, bool flag) {
  // The host window has to exist before the given window is put into it.
  if (ZUZ_CHECK_POINTER(m_CmdControler)) m_CmdControler->CreateHostWndInMainThread();
  if (ZUZ_CHECK_POINTER(m_CmdControler)) m_CmdControler->HostPPTWnd(window, false, flag);
}

// The way in for callers on other threads, as onPPTWndClose itself insists on the main thread.
void CPPTRootOperator::doOnPPTWndClose() {
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] { onPPTWndClose(); });
}

void CPPTRootOperator::onOpenResult(ZuzPPT::State state) {
  if (IsUnInited() || !m_pCallBack) return;
  // Page count and callback are taken at the time of the notice. With no object, as in a command
  // open, the count is 0.
  const int pages = m_ComObject ? m_ComObject->getTotalPage() : 0;
  BaseLib::Base::PostDelayInMainThread(
      this, 0, [this, callback = m_pCallBack, state, pages] { doCallOpenResult(callback, state, pages); });
}

void CPPTRootOperator::doCallOpenResult(IPPTRootOperatorCallBack* callback, ZuzPPT::State state, int pages) {
  // Asked again because UnInit may have run while the call was queued, and the captured callback
  // must not be used after that.
  if (IsUnInited()) return;
  if (ZUZ_CHECK_AS(SafePointerCheck, callback, "pcb")) callback->OnOpenStateChange(state, {}, pages);
}

void CPPTRootOperator::onPPTWndClose() {
  ZUZ_ASSERT_MAIN_THREAD();
  // Only queued, so the controller closes after the tab has been told and the object dropped.
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] { Close(); });
  if (m_pCallBack) m_pCallBack->OnPPTWndClosed();
  // Tested after the tab was told, because its handler may have called UnInit, which already drops
  // the object.
  if (m_ComObject) {
    m_ComObject->ClosePPTFile();
    m_ComObject.reset();
  }
}

// The callback is captured now and compared in the main loop. After UnInit it no longer equals
// g_pCallBack, so a queued activation is dropped.
void CPPTRootOperator::onPPTWndActivited(uint64_t window) {
  BaseLib::Base::PostDelayInMainThread(
      this, 0, [this, callback = m_pCallBack, window] { doCallonPPTWndActivited(callback, window); });
}

// Only the tab of the operator initialised last hears of activations.
void CPPTRootOperator::doCallonPPTWndActivited(IPPTRootOperatorCallBack* callback, uint64_t) {
  if (callback && callback == g_pCallBack) callback->OnPPTWndActivited();
}

void CPPTRootOperator::OnRequestSetWBoardMargin(QMargins margins) {
  if (m_pCallBack) m_pCallBack->OnRequestSetWBoardMargin(margins);
}

// Uses the same call as the answer to GetCurrentPage, so the tab cannot tell a page turn from an
// answer. It runs on the notifier's thread, without a post.
void CPPTRootOperator::OnPPTPageChange(int current, int total) {
  if (m_pCallBack) m_pCallBack->OnGetPPTCurrentPage(current, total);
}

// Titles from both callback interfaces end in the same call to the tab.
void CPPTRootOperator::OnPptTitle(const QString& title) {
  if (m_pCallBack) m_pCallBack->OnH5PPTGetTitle(title);
}

void CPPTRootOperator::OnH5PPTComponentsInited(QWidget* list, QWidget* tools) {
  if (m_pCallBack) m_pCallBack->OnH5PPTComponentsInited(list, tools);
}

void CPPTRootOperator::OnH5PPTPreviewerOpenStateChanged(bool open) {
  if (m_pCallBack) m_pCallBack->OnH5PPTPagesPreviewerOpenStateChanged(open);
}

void CPPTRootOperator::OnH5PPTWboardPageEraseConfirm(uint32_t pageId) {
  if (m_pCallBack) m_pCallBack->OnH5PPTWboardPageEraseConfirm(pageId);
}

void CPPTRootOperator::OnH5PPTWboardPageWillChange(uint32_t pageId) {
  if (m_pCallBack) m_pCallBack->OnH5PPTWboardPageWillChange(pageId);
}

// Passes the wish on as if the window had closed. The object stays current, and closing it is left
// to the tab.
void CPPTRootOperator::OnRequestClose() {
  if (m_pCallBack) m_pCallBack->OnPPTWndClosed();
}

void CPPTRootOperator::OnH5PPTStepMayChange(uint32_t step) {
  if (m_pCallBack) m_pCallBack->OnH5PPTStepMayChange(step);
}

void CPPTRootOperator::OnH5PPTGetTitle(const QString& title) {
  if (m_pCallBack) m_pCallBack->OnH5PPTGetTitle(title);
}
