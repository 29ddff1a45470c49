// The opened courseware in the class video: a window share of its play window, or for the web and Keynote ways a
// picture or rectangle that the tab supplies, with the whiteboard over it, following the tabs, the toolbar's exit,
// the class's end and the own video's state.

#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QWheelEvent>
#include <atomic>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/PPTShare/ppt_share_tab_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/mic_and_speaker.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/platform/shared_files.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using Controller = CUIClassRoomPPTShareTabPageControllerForZuz;
using Tabs = IUIClassRoomTabControllerForTeacher;

constexpr int kResumeAfterTabSwitchMs = 300;
constexpr int kNoScreenVideo = 8;
constexpr int kWhiteboardLayerOrder = 99;
// Margin updates from the viewer's black-border offsets: all of the first ones, then every fifteenth.
constexpr int kOffsetCallsAllPassed = 18;
constexpr int kOffsetCallsEvery = 15;
constexpr char kSoundTip[] = "分享系统声音可以分享文档的声音";
constexpr char kNoArrowsSlidePath[] = "/slide/";

// One capture runs per process, so the rectangle it asks for and the offset counter are the process's.
std::mutex g_captureRectLock;
QRect g_captureRect;  // Starts as the empty rectangle (0, 0)-(-1, -1).
std::atomic<int> g_contentOffsetCalls{0};
// Set at the first program share and not cleared here, so the tip is offered once per process, not
// once per file.
bool g_soundTipShown = false;

void SetCaptureRect(const QRect& rect) {
  const std::lock_guard lock(g_captureRectLock);
  g_captureRect = rect;
}
QRect CaptureRect() {
  // The capture thread reads while the main thread writes, so the rectangle is returned as a copy
  // made under the lock.
  const std::lock_guard lock(g_captureRectLock);
  return g_captureRect;
}

// The online-document service's address marker, after which its documents other than slides have no page arrows.
QString DocumentMarker() { return Zuz::Hosts::DocumentHost(); }

class PagingFilter final : public QObject {
 public:
  PagingFilter(QObject* owner, QPointer<CPPTRootOperator> root) : QObject(owner), root_(std::move(root)) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Wheel) {
      // The filter does not own the operator, which can be released while the whiteboard still
      // sends events.
      if (!ZUZ_CHECK_AS(AssertCheck, root_, "m_PPTOperator")) return false;
      // Rolling up, for example a delta of 120, goes back a page; rolling down, -120, goes
      // forward.
      static_cast<QWheelEvent*>(event)->angleDelta().y() >= 0 ? root_->PrePage() : root_->NextPage();
    } else if (event->type() == QEvent::KeyPress) {
      if (!ZUZ_CHECK_AS(AssertCheck, root_, "m_PPTOperator")) return false;
      switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_Space:
          root_->NextPage();
          break;
        case Qt::Key_Left:
        case Qt::Key_Up:
          root_->PrePage();
          break;
        default:
          break;
      }
    }
    // Returning false lets the whiteboard handle the same event after the page has turned.
    return false;
  }

 private:
  QPointer<CPPTRootOperator> root_;
};

}  // namespace

QObject* NewPagingFilter(QObject* owner, QPointer<CPPTRootOperator> root) {
  return new PagingFilter(owner, std::move(root));
}

// Undoes StopPPTShare step by step: whiteboard on, play window shown, tools back in the toolbar,
// and the video started last, when what it captures is visible again.
void Controller::ResumeShare() {
  if (m_pPPTTransparentPlayFrame) {
    m_pPPTTransparentPlayFrame->EnableWhiteBoard(true);
    m_pPPTTransparentPlayFrame->HidePPTWnd(false, this);
  }
  if (auto* toolbar = TryFindController<IUISubTeacherToolBarController>();
      ZUZ_CHECK_AS(AssertCheck, toolbar, "pToolbar") && m_pPPTTransparentPlayFrame)
    toolbar->AddRightExtraTools(m_pPPTTransparentPlayFrame->GetTopRightToolsParentWidget(), true);
  if (m_pPPTTransparentPlayFrame) {
    m_pPPTTransparentPlayFrame->ShowArrowBtn(true);
    if (m_currentPPTFile.indexOf(DocumentMarker()) >= 2 && m_currentPPTFile.indexOf(kNoArrowsSlidePath) < 1)
      m_pPPTTransparentPlayFrame->ShowArrowBtn(false);
  }
  if (ZUZ_CHECK_AS(AssertCheck, m_ptrWhiteTool, "m_ptrWhiteTool")) m_ptrWhiteTool->ShowTextModeBtn(true);
  if (ZUZ_CHECK_AS(AssertCheck, m_ptrWhiteTool, "m_ptrWhiteTool")) m_ptrWhiteTool->SetHotKeyEnable(true);
  DoStartPPTVideo();
}

void Controller::StopPPTShare() {
  // The capture is paused before the play window is hidden, so it is not running while the window
  // goes.
  DoStopPPTVideo();
  if (m_pPPTTransparentPlayFrame) {
    m_pPPTTransparentPlayFrame->SetPageCtlWidgetVisible(true);
    m_pPPTTransparentPlayFrame->EnableWhiteBoard(false);
    m_pPPTTransparentPlayFrame->HidePPTWnd(true, this);
  }
  if (auto* toolbar = TryFindController<IUISubTeacherToolBarController>();
      ZUZ_CHECK_AS(AssertCheck, toolbar, "pToolbar") && m_pPPTTransparentPlayFrame)
    toolbar->AddRightExtraTools(m_pPPTTransparentPlayFrame->GetTopRightToolsParentWidget(), false);
}

// Chooses the capture by how the courseware was opened. Besides ResumeShare, the play-window watch
// calls it after a replaced window, so it reads the handle anew and must work when a share ran
// before.
void Controller::DoStartPPTVideo() {
  const bool programWay = m_PPShareType == PPTShareType_Office || m_PPShareType == PPTShareType_PPTViewer ||
                          m_PPShareType == PPTShareType_Keynote_MacOnly;
  // The exchange runs only for the program ways, so sharing a PDF or online document first does
  // not use up the tip.
  if (programWay && !std::exchange(g_soundTipShown, true)) {
    if (auto* speaker = TryFindController<IUIMicAndSpeakerController>();
        ZUZ_CHECK_AS(AssertCheck, speaker, "speakerCtl"))
      speaker->ShowBubbletipsOnMusicAccompanyBtn(kSoundTip);
  }
  if (!ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) return;

  // The callbacks outlive this call, so they hold a QPointer instead of the bare object and test
  // it before use.
  QPointer<Controller> self(this);
  IZuzVideoRoom::ScreenCaptureExtParam picture;
  // Capture thread: the picture composed at the previous call, and the next one composed on the main thread.
  picture.funcCustomCapture = [self](QPixmap* out, bool& valid) {
    valid = true;
    if (!self) return true;
    Controller* tab = self.data();
    // Widgets may be touched only on the main thread, so composing is posted there and this call
    // does not wait for it. The object is tested again when the posted work runs.
    BaseLib::Base::PostDelayInMainThread(tab, 0, [self] {
      if (self) self->ComposeSharePixmap();
    });
    // Pairs with the lock in ComposeSharePixmap, so a picture is not copied while it is being
    // replaced.
    const std::lock_guard lock(tab->m_sharePixmapLock);
    *out = tab->m_sharePixmap;
    return true;
  };
  // Capture thread: the cached rectangle, refreshed on the main thread for the next call.
  picture.funcGetWindowRect = [self](QRect& rect) {
    // Filled in before the test, so the caller gets the last known rectangle even when the tab is
    // gone. If the frame moves, this call still gives the old place and a later one, after the
    // posted refresh, the new.
    rect = CaptureRect();
    if (!self) return false;
    const PPTShareType way = self->m_PPShareType;
    ZUZ_CHECK_AS(AssertCheck, way == PPTShareType_ZoqDocOrPDF || way == PPTShareType_Keynote_MacOnly,
                 "m_PPShareType == PPTShareType_ZoqDocOrPDF || m_PPShareType == PPTShareType_Keynote_MacOnly");
    BaseLib::Base::PostDelayInMainThread(self.data(), 0, [self] {
      if (self && self->m_pPPTTransparentPlayFrame) SetCaptureRect(self->m_pPPTTransparentPlayFrame->GetPPTShareRect());
    });
    return false;
  };
  picture.pCaptureOwner = this;

  // Clears margins left by an earlier share's black-border offset.
  SetWhiteBoardWidgetMarginByPointInPixcel({0, 0});
  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideoCT")) return;
  // Storing the current handle also keeps the play-window watch from seeing this window as a
  // replaced one.
  m_hPlayWnd = {static_cast<uintptr_t>(m_PPTOperator->GetPPTPlayWnd()), false};
  CAVSdkOperator* sdk = room->GetSDKOperatorNN();
  constexpr auto kWindowOnly = IZuzVideoRoom::WindowShareFlag_WindowOnly;
  switch (m_PPShareType) {
    case PPTShareType_Office:
      sdk->StartWindowShareOrScreenShare(m_hPlayWnd, kWindowOnly, nullptr, {}, nullptr);
      break;
    case PPTShareType_PPTViewer: {
      IZuzVideoRoom::ScreenCaptureExtParam viewer;
      viewer.pCaptureOwner = this;
      // Removal is on by default; the configured pair can change that default, which is then
      // passed as the fallback for the local setting.
      unsigned removeByDefault = 1;
      Zuz::CSC::GetCommonPairValue("DefaultRemovePPTViewerBlackBorder", removeByDefault);
      viewer.bRemoveBlackBorder =
          BaseLib::Base::IntConfigOr("setting_PPTViewerRemoveBlackBoarder", int(removeByDefault), true) != 0;
      viewer.pBorderOwner = this;
      viewer.funcOnBlackBorderRemoved = [self](QPoint offset, QSize, QSize) {
        const int call = g_contentOffsetCalls.fetch_add(1);
        // Calls count from 0, so 0 to 18 all pass. Then 19 to 28 are dropped, 29 passes because 30
        // divides by 15, and the next to pass is 44.
        if (call > kOffsetCallsAllPassed && (call + 1) % kOffsetCallsEvery != 0) return;
        // Margins belong to widgets, so the offset is copied and applied on the main thread.
        BaseLib::Base::PostDelayInMainThread(self.data(), 0, [self, offset] {
          if (self) self->SetWhiteBoardWidgetMarginByPointInPixcel(offset);
        });
      };
      // Reset before the share starts, so each viewer share has its first offsets applied without
      // thinning.
      g_contentOffsetCalls = 0;
      sdk->StartWindowShareOrScreenShare(m_hPlayWnd, kWindowOnly, nullptr, {}, &viewer);
      break;
    }
    case PPTShareType_ZoqDocOrPDF:
      if (BaseLib::Base::IsCurPlatformType_Windows()) {
        sdk->StartWindowShareOrScreenShare(m_hPlayWnd, kWindowOnly, nullptr, {}, nullptr);
      } else {
        picture.bUseCustomCapture = true;
        // Gives the first rectangle request a current answer, since the callback's own refresh
        // only serves later calls.
        SetCaptureRect(m_PPTOperator->GetHostWidgetRect(false));
        sdk->StartWindowShareOrScreenShare(m_hPlayWnd, kWindowOnly, nullptr, {}, &picture);
      }
      break;
    case PPTShareType_Keynote_MacOnly:
      // Keynote is captured as a composited window and needs only the rectangle callback, so the
      // picture callback set above is removed.
      picture.funcCustomCapture = nullptr;
      sdk->StartWindowShareOrScreenShare(m_hPlayWnd, IZuzVideoRoom::WindowShareFlag_WindowComposited, nullptr, {},
                                         &picture);
      break;
    // An unset way is reported but still shared as a plain window.
    default:
      ZUZ_REPORT(AssertCheck, "m_PPShareType");
      sdk->StartWindowShareOrScreenShare(m_hPlayWnd, kWindowOnly, nullptr, {}, nullptr);
  }
  // Comes after the start, because adding the layer asks the SDK what is being shared now.
  AddWBoardLayerToVideo();
}

void Controller::ComposeSharePixmap() {
  QPixmap* last = m_PPTOperator ? m_PPTOperator->GetLastPixmap() : nullptr;
  // Without a picture from the operator the previous composed one stays, so the capture repeats
  // it.
  if (!ZUZ_CHECK_AS(AssertCheck, last && !last->isNull(), "cefLastPix")) return;
  // QPixmap copies share their data until one is painted on, so the strokes go into this copy and
  // the operator's picture stays as it was.
  QPixmap composed = *last;
  if (m_ptrWhiteBoardLayer) {
    // With the ratio set, the whiteboard can draw in its own logical units: at 1.5, a picture 1500
    // pixels wide is painted as 1000 units.
    composed.setDevicePixelRatio(Zuz::UIUtil::GetDPIScaleValue(m_ptrWhiteBoardLayer));
    // The painter must end before the pixmap is moved below, which the closing brace ensures.
    QPainter painter(&composed);
    m_ptrWhiteBoardLayer->DumpWBoardDraw(painter, nullptr);
  }
  // Locked only for the hand-over, so the capture thread does not wait while strokes are drawn.
  const std::lock_guard lock(m_sharePixmapLock);
  m_sharePixmap = std::move(composed);
}

void Controller::DoStopPPTVideo() {
  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideoCT")) return;
  // The layer is taken out of the video only; the whiteboard widget and its pointer stay for the
  // next start.
  if (m_ptrWhiteBoardLayer) room->GetVideoLayerNN()->RemoveVideoLayer(m_ptrWhiteBoardLayer, false);
  room->GetSDKOperatorNN()->PauseWindowShareOrScreenShare();
}

void Controller::AddWBoardLayerToVideo() {
  if (!m_ptrWhiteBoardLayer && m_pPPTTransparentPlayFrame)
    m_ptrWhiteBoardLayer = m_pPPTTransparentPlayFrame->GetWhiteBoard();
  if (!ZUZ_CHECK_AS(AssertCheck, m_ptrWhiteBoardLayer, "m_ptrWhiteBoardLayer")) return;
  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideoCT")) return;
  bool isScreen = false;
  room->GetSDKOperatorNN()->GetCurrentShareingHWnd(&isScreen);
  // For a custom capture ComposeSharePixmap has already drawn the strokes into the picture, and a
  // layer on top would show them twice.
  if (m_PPShareType == PPTShareType_ZoqDocOrPDF || isScreen) return;
  // A closed whiteboard is not added here; opening it later adds it through
  // Signal_OnWBoardOpenOrEnableChagne.
  if (!m_ptrWhiteBoardLayer->IsOpenWBoard()) return;
  room->GetVideoLayerNN()->AddVideoLayer(m_ptrWhiteBoardLayer, false, 0.0, kWhiteboardLayerOrder, true, {});
}

void Controller::RemoveWBoardLayerFromVideo() {
  if (!m_ptrWhiteBoardLayer) return;
  auto* room = TryFindController<Room>();
  if (ZUZ_CHECK_AS(AssertCheck, room, "pVideoCT"))
    room->GetVideoLayerNN()->RemoveVideoLayer(m_ptrWhiteBoardLayer, false);
}

void Controller::Signal_OnWBoardOpenOrEnableChagne(bool open, bool) {
  open ? AddWBoardLayerToVideo() : RemoveWBoardLayerFromVideo();
}

void Controller::SetWhiteBoardWidgetMarginByPointInPixcel(QPoint offset) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_ptrWhiteBoardLayer, "m_ptrWhiteBoardLayer")) return;
  QWidget* parent = m_ptrWhiteBoardLayer->parentWidget();
  if (!ZUZ_CHECK_AS(AssertCheck, parent, "parent")) return;
  QLayout* layout = parent->layout();
  if (!ZUZ_CHECK_AS(AssertCheck, layout, "parentLayout")) return;
  const double scale = Zuz::UIUtil::GetDPIScaleValue();
  const int x = static_cast<int>(offset.x() / scale);
  const int y = static_cast<int>(offset.y() / scale);
  // The left and top border are repeated on the right and bottom, as for a centred slide. An
  // offset of (30, 60) at scale 1.5 gives margins 20, 40, 20, 40; fractions are cut off.
  layout->setContentsMargins(x, y, x, y);
}

void Controller::OnRequestSetWBoardMargin(QMargins margins) {
  if (!m_ptrWhiteBoardLayer && m_pPPTTransparentPlayFrame)
    m_ptrWhiteBoardLayer = m_pPPTTransparentPlayFrame->GetWhiteBoard();
  // Sets the whiteboard's own margins, while the black-border offset goes to its parent's layout,
  // so neither overwrites the other.
  if (ZUZ_CHECK_AS(AssertCheck, m_ptrWhiteBoardLayer, "m_ptrWhiteBoardLayer"))
    m_ptrWhiteBoardLayer->setContentsMargins(margins);
}

void Controller::OnGetPPTCurrentPage(int32_t page, int32_t) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) return;
  // Page numbers reach the whiteboard only in the viewer and online-document modes; in others the
  // call has no effect.
  if (!m_PPTOperator->IsPPTViewerExeMode() && !m_PPTOperator->IsPPTZoqDocMode()) return;
  if (ZUZ_CHECK_AS(AssertCheck, m_ptrWhiteBoardLayer, "m_ptrWhiteBoardLayer"))
    m_ptrWhiteBoardLayer->SetCurrentPPTPage(static_cast<unsigned>(page));
  if (m_PPTOperator->IsPPTZoqDocMode() && m_pPPTTransparentPlayFrame)
    m_pPPTTransparentPlayFrame->SetPPTScale(m_PPTOperator->GetPPTScale());
}

void Controller::OnTeacherTabSwitch(const Tabs::Evt_OnTabSwitch& event) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) return;
  if (event.newTab == Tabs::TabPPTShare) {
    // Without an open play window there is nothing to resume, and the start page stays as it is.
    if (!HasPlayWindow()) return;
    // The teacher may have left the tab again meanwhile; then the share stays paused.
    BaseLib::Base::PostDelayInMainThread(this, kResumeAfterTabSwitchMs, [this] {
      auto* tabs = TryFindController<Tabs>();
      if (!tabs || tabs->GetCurrentTab() != Tabs::TabPPTShare) {
        ZUZ_INFO("[PPT] the courseware tab was left before its share resumed");
      } else if (HasPlayWindow()) {
        ResumeShare();
      }
    });
  } else if (event.oldTab == Tabs::TabPPTShare && HasPlayWindow()) {
    StopPPTShare();
  }
}

void Controller::OnAVStateChange(const Room::Evt_AVStateChange& event) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) return;
  // Other members' changes and the teacher's other states are ignored.
  if (event.uin != Zuz::Core::GetSelfTinyID() || static_cast<int>(event.state) != kNoScreenVideo) return;
  if (event.shareTypes & Room::ST_WINDOW) {
    auto* tabs = TryFindController<Tabs>();
    // Leaving the tab pauses the share too, so a stop counts as a lost share only while the
    // courseware is open, in front and not just switched to.
    if (!m_currentPPTFile.isEmpty() && tabs && !tabs->IsTabJustSwitch() && tabs->GetCurrentTab() == Tabs::TabPPTShare &&
        HasPlayWindow()) {
      Zuz::UIUtil::ShowToast("PPT分享断开，请重新发起分享");
      m_PPTOperator->Close();
    }
  } else if (HasPlayWindow()) {
    m_PPTOperator->Close();
  }
}

void Controller::OnTeacherToolbarExitBtnClicked(IUITopTeacherToolbarControlle::Evt_ExitCurrentShareClicked& event) {
  // Exits on other tabs stay unhandled, so bHandled is set only for this one.
  if (event.nCurrentTab != Tabs::TabPPTShare) return;
  BaseLib::PlatformUtil::SetKeynoteShareStat(false);
  event.bHandled = true;
  // Cleared before Close, so a video stop that follows finds no file in OnAVStateChange and does
  // not tell the teacher that the share broke.
  m_currentPPTFile.clear();
  if (ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) m_PPTOperator->Close();
}

void Controller::OnTeacherEndClass(const IUIClassRoomController::Evt_RequestClassOverOK&) {
  if (ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) m_PPTOperator->Close();
}

// The file and the way of opening are cleared last, so StopPPTShare and RestorePPTUI still see
// what was open.
void Controller::OnPPTWndClosed() {
  StopPPTShare();
  RestorePPTUI();
  if (QWidget* main = GetContextMainWnd(); ZUZ_CHECK_AS(AssertCheck, main, "GetContextMainWnd()")) main->raise();
  m_currentPPTFile.clear();
  m_PPShareType = PPTShareType_None;
}

void Controller::OnPPTWndActivited() {
  QWidget* main = GetContextMainWnd();
  if (!main) return;
  main->raise();
  // The frame is missing until BuildPage has run; then only the main window is raised.
  if (m_pPPTTransparentPlayFrame) m_pPPTTransparentPlayFrame->UpdateSyncWndPos();
}
