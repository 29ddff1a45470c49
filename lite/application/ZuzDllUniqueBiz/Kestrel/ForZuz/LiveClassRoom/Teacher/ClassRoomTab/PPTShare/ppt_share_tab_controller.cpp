/*
 * Sets up and takes down the teacher's courseware page and handles an opening that yields no play
 * window. The operator that drives the presentation is created with the host frame, while the
 * page's widgets are looked up and wired 100 ms after the first show is announced, so code that
 * runs in between must expect null widget pointers. Button clicks, dropped files and subscribed
 * events lead from here into the opening and sharing methods. On uninit the operator is detached
 * at once but deleted later, so handlers test it before use.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/PPTShare/ppt_share_tab_controller.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_wnd_controler.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"

namespace {

constexpr int kBuildPageDelayMs = 100;
constexpr int kReleaseOperatorDelayMs = 7200;
constexpr char kLoadingAnimation[] = ":/res/pic/Common/DefaultLoadingAnimate.png";

// Hands every event of the watched object to a function and lets it through.
class EventTap final : public QObject {
 public:
  // The owner is the QObject parent and deletes the tap, so a function that captures the owner
  // does not outlive it.
  EventTap(QObject* owner, std::function<void(QObject*, QEvent*)> tap) : QObject(owner), tap_(std::move(tap)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    tap_(watched, event);
    return false;
  }

 private:
  std::function<void(QObject*, QEvent*)> tap_;
};

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIClassRoomPPTShareTabPageControllerForZuz, IUIClassRoomPPTShareTabPageControllerForZuz);

CUIClassRoomPPTShareTabPageControllerForZuz::~CUIClassRoomPPTShareTabPageControllerForZuz() {
  // The open timer's callback captures this object, so it must not fire after destruction.
  BaseLib::Base::EraseTimer(m_checkOpenTimer);
  BaseLib::Base::EraseTimer(m_checkPlayWndTimer);
}

void CUIClassRoomPPTShareTabPageControllerForZuz::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  auto* root = new CPPTRootOperator(nullptr, static_cast<int>(GetContextID()));
  // The member is set before Init receives this object, so a callback made during Init already
  // finds the operator.
  m_PPTOperator = root;
  root->Init(this);
}

void CUIClassRoomPPTShareTabPageControllerForZuz::OnHostFrameWillFirstShow(QWidget*) {
  BaseLib::Base::PostDelayInMainThread(this, kBuildPageDelayMs, [this] { BuildPage(); });
}

void CUIClassRoomPPTShareTabPageControllerForZuz::OnContextWillDestory() {
  if (HasPlayWindow()) m_PPTOperator->Close();
}

void CUIClassRoomPPTShareTabPageControllerForZuz::OnUnInitController() {
  if (ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) {
    m_PPTOperator->UnInit();
    // The operator's own posted work may still be under way; it goes once that has surely ended, or with the
    // application if that ends first.
    QPointer<CPPTRootOperator> later = std::exchange(m_PPTOperator, nullptr);
    later->setParent(QCoreApplication::instance());
    // No owner is given, because the controller may be gone before the 7.2 seconds are over. The
    // QPointer turns null if the application deletes the operator first, which prevents a second
    // delete.
    BaseLib::Base::PostDelayInMainThread(nullptr, kReleaseOperatorDelayMs, [later] {
      if (later) delete later.data();
    });
  }
  CUIClassControllerBase::OnUnInitController();
}

QWidget* CUIClassRoomPPTShareTabPageControllerForZuz::Page(const char* name) const {
  // Before BuildPage has set the stack, or for an unknown object name, the result is null, and
  // ShowPage then keeps the current page.
  return m_PPTTabPage_StackWidget ? m_PPTTabPage_StackWidget->findChild<QWidget*>(name) : nullptr;
}

void CUIClassRoomPPTShareTabPageControllerForZuz::ShowPage(QWidget* page) {
  if (m_PPTTabPage_StackWidget && page) m_PPTTabPage_StackWidget->setCurrentWidget(page);
}

void CUIClassRoomPPTShareTabPageControllerForZuz::ShowLoading() {
  ShowPage(m_pagePPTLoadingFrame);
  if (ZUZ_CHECK_AS(AssertCheck, m_pGifLoadingGrayAni, "m_pGifLoadingGrayAni")) m_pGifLoadingGrayAni->start();
}

void CUIClassRoomPPTShareTabPageControllerForZuz::StopLoading() {
  if (ZUZ_CHECK_AS(AssertCheck, m_pGifLoadingGrayAni, "m_pGifLoadingGrayAni")) m_pGifLoadingGrayAni->stop();
}

void CUIClassRoomPPTShareTabPageControllerForZuz::BuildPage() {
  Listen(&CUIClassRoomPPTShareTabPageControllerForZuz::OnTeacherTabSwitch);
  Listen(&CUIClassRoomPPTShareTabPageControllerForZuz::OnAVStateChange);
  Listen(&CUIClassRoomPPTShareTabPageControllerForZuz::OnTeacherToolbarExitBtnClicked);
  Listen(&CUIClassRoomPPTShareTabPageControllerForZuz::OnTeacherEndClass);
  Listen(&CUIClassRoomPPTShareTabPageControllerForZuz::OnAutoTestOpenFile);

  // A lookup that finds nothing leaves its pointer null, so each button is tested before it is
  // changed or connected.
  QPointer<QAbstractButton> office, viewer, pdf, zoqDoc;
  GetElementByNameFromHost("CT_IUIClassShareBigBtnControllerForTeacher_AddPPTFileBtn", office);
  GetElementByNameFromHost("CT_IUIClassShareBigBtnControllerForTeacher_AddPPTViewerBtn", viewer);
  GetElementByNameFromHost("CT_IUIClassShareBigBtnControllerForTeacher_AddPDFBtn", pdf);
  GetElementByNameFromHost("OpenZoqDocFileBtn ZuzSmallBtn", zoqDoc);
  // Off Windows the Office way is hidden and the viewer button is relabelled for Keynote; its
  // click still arrives as OnClickAddPPTFile(false).
  if (!BaseLib::Base::IsCurPlatformType_Windows()) {
    if (office) office->hide();
    if (viewer) {
      viewer->setProperty("mainText", QStringLiteral("Keynote分享"));
      viewer->setProperty("subText", QStringLiteral("分享本地的Keynote、Pages文件"));
      viewer->setToolTip({});
    }
    QPointer<QWidget> help;
    if (GetElementByNameFromHost("PPTBtnQuestionlabel", help)) help->hide();
  }
  if (office) connect(office, &QAbstractButton::clicked, this, [this] { OnClickAddPPTFile(true); });
  if (viewer) {
    connect(viewer, &QAbstractButton::clicked, this, [this] { OnClickAddPPTFile(false); });
    m_viewerBtn = viewer;
  }
  if (pdf) connect(pdf, &QAbstractButton::clicked, this, [this] { OnClickAddPDFFile(); });
  if (zoqDoc) connect(zoqDoc, &QAbstractButton::clicked, this, [this] { OnClickOpenZoqDocFileBtn(); });

  // Starts at 0, so the row stays visible unless the configuration supplies a nonzero value.
  unsigned disableZoqDoc = 0;
  Zuz::CSC::GetCommonPairValue("DisableZoqDocBtn", disableZoqDoc);
  QPointer<QWidget> zoqDocRow;
  if (disableZoqDoc != 0 && GetElementByNameFromHost("StackPanelOpenZoqDocParent", zoqDocRow)) zoqDocRow->hide();

  // The host control itself must be the stacked widget. If the cast fails, the buttons above still
  // work but no page pointer is set.
  m_PPTTabPage_StackWidget = qobject_cast<QStackedWidget*>(GetHostControl());
  if (ZUZ_CHECK_AS(AssertCheck, m_PPTTabPage_StackWidget, "m_PPTTabPage_StackWidget")) {
    if (QWidget* start = Page("pageStartShare")) {
      ShowPage(start);
      start->setAcceptDrops(true);
      // Qt delivers a drop only after the drag has been accepted, so both events are handled. Only
      // the first URL is used, and one that is not a local file reaches OnDropFile as an empty
      // path.
      start->installEventFilter(new EventTap(this, [this](QObject*, QEvent* event) {
        if (event->type() == QEvent::DragEnter) {
          auto* enter = static_cast<QDragEnterEvent*>(event);
          if (!ZUZ_CHECK_AS(AssertCheck, enter->mimeData(), "e && e->mimeData()")) return;
          if (enter->mimeData()->hasUrls()) enter->acceptProposedAction();
        } else if (event->type() == QEvent::Drop) {
          auto* drop = static_cast<QDropEvent*>(event);
          if (drop->mimeData() && !drop->mimeData()->urls().isEmpty())
            OnDropFile(drop->mimeData()->urls().first().toLocalFile());
        }
      }));
    }
    m_pagePPTTransparentPlay = Page("pagePPTTransparentPlay");
    if (m_pagePPTTransparentPlay) {
      auto* frame = new ZuzPPTWndModleCtrl(m_pagePPTTransparentPlay, GetHostControlRootWnd(),
                                           static_cast<int>(GetContextID()), true, true);
      m_pPPTTransparentPlayFrame = frame;
      m_transparentPlayLayout = new QVBoxLayout(m_pagePPTTransparentPlay);
      m_transparentPlayLayout->setContentsMargins(0, 0, 0, 0);
      m_transparentPlayLayout->addWidget(frame);
      if (QLabel* info = frame->GetTopRightInfoStatic()) info->hide();
      connect(frame, &ZuzPPTWndModleCtrl::BtnClicked, this, [this](int button) { OnPPTTransparentBtnClicked(button); });
      frame->setVisible(true);
      m_ptrWhiteTool = frame->m_ptrWboardToolBar;
    }
    m_pagePPTLoadingFrame = Page("pagePPTLoadingFrame");
    GetElementByNameFromHost("PPTLoadingText", m_PPTLoadingText);
    QPointer<QLabel> gif;
    if (GetElementByNameFromHost("GifLoadingGray", gif)) {
      // The label is the movie's parent, so the movie dies with it and the QPointer turns null;
      // ShowLoading and StopLoading check for that.
      m_pGifLoadingGrayAni = new QMovie(kLoadingAnimation, "apng", gif);
      gif->setMovie(m_pGifLoadingGrayAni);
      gif->setScaledContents(true);
    }
  }
  // Subscribed after the pages are looked up, so a request for a recent file finds the loading and
  // play pages set.
  Listen(&CUIClassRoomPPTShareTabPageControllerForZuz::OnRequestOpenRecentFile);
}

void CUIClassRoomPPTShareTabPageControllerForZuz::OnPPTTransparentBtnClicked(int button) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) return;
  if (button == 1) {
    m_PPTOperator->NextPage();
  } else if (button == 0) {
    m_PPTOperator->PrePage();
  }
}

void CUIClassRoomPPTShareTabPageControllerForZuz::OnTimer(unsigned id) {
  if (id == TIMER_ID_CHECK_PLAY_WND) return CheckPPTPlayWndStateAndFixIt();
  // A play window that has appeared in the meantime means the opening worked, so a late timeout is
  // ignored.
  if (id != TIMER_ID_CHECK_OPEN_TIME_OUT || HasPlayWindow()) return;
  // The first timeout finds 0, retries and leaves 1; the second finds 1, gives up and goes back to
  // 0, so the next file gets its own retry.
  if (m_openTimeoutRetryCount < 1) {
    ZUZ_LOG("PPT", "TIMER_ID_CHECK_OPEN_TIME_OUT - retry");
    Zuz::UIUtil::ShowToast("检测到PPT没有成功运行, 正在重试。");
    RestorePPTUI();
    ZuzPPTUtil::SyncClosePPTProcess();
    BaseLib::Base::PostDelayInMainThread(this, 2000, [this] { StartTryOpenOfficePPT(); });
    // The timer starts now and the attempt 2 seconds later, which leaves the new attempt about 38
    // of the 40 seconds.
    BaseLib::Base::SetTimer(this, m_checkOpenTimer, 40000, [this] { OnTimer(TIMER_ID_CHECK_OPEN_TIME_OUT); });
    ++m_openTimeoutRetryCount;
  } else {
    ZUZ_LOG("PPT", "TIMER_ID_CHECK_OPEN_TIME_OUT - quit");
    Zuz::UIUtil::ShowToast("打开PPT失败");
    FailOpen();
    m_openTimeoutRetryCount = 0;
  }
}
