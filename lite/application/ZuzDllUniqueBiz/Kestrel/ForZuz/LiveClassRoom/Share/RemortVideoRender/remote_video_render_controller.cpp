/*
 * Owns the frames in which remote video is drawn and decides where each one sits: the big view, a
 * floating picture-in-picture window, or the side list. Room events and the quick-live controller
 * call AddRender and RemoveRender, which keep one entry per user and stream in m_mapRenders and
 * bind its frame to the SDK renderer or to a live page. After a change UpdateRendersLayout works
 * out every position afresh from the map, the teacher's id and the window state, then hands each
 * frame to one of the Place methods. Display settings take the same route, so a new setting
 * reaches the renderer through a layout. Frames supplied from outside are listed separately and
 * kept out of this layout.
 */
#include <QBoxLayout>
#include <QThread>
#include <map>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/quickly_living.h"
#include "lite/application/Brisa/interfaces/request_pull_video_view.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_video_list.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

using StreamType = IZuzVideoRoom::AVStreamType;
constexpr char kTipsDescription[] = ":/ForZuz/LiveClassRoom/Share/RemortVideoRender/teacherIsBusyTips.ui";
constexpr int kCameraLayoutDelayMs = 2000;
// A layout that would put a camera into the big view within 8 s of a sub stream's end is put off
// by 10 s. The wait must stay longer than the window: a layout at 0 s is repeated at 10 s and one
// at 3 s at 13 s, both past the 8 s, so the repeat is not put off again by the same removal.
constexpr quint64 kPipDelayArmedMs = 8000;
constexpr int kPipDelayMs = 10000;
constexpr int kBigViewMinimumWidth = 400;
constexpr QSize kSideViewSize{230, 172};
constexpr int kSideBarWidth = 230;

bool IsSubStream(StreamType type) {
  return type == IZuzVideoRoom::AVStream_Screen || type == IZuzVideoRoom::AVStream_MediaFile;
}

// Built from the MD5 text and the stream type, so one user can have a camera, a screen and a media
// file entry side by side.
QString MakeKey(const CZuzUID& uid, StreamType type) {
  return QString::fromStdString(uid.GetUidMd5()) + '_' + QString::number(type);
}

QBoxLayout* BareLayout(QBoxLayout* layout) {
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

}  // namespace

// The classroom's remote video area. Main thread.
class CUIRemoteVideoRenderController : public CUIClassControllerBase, public IUIRemoteVideoRenderController {
 public:
  // One user's stream and the frame it is drawn in. The frame is held by QPointer because a parent
  // widget may delete it first. pRender stays null for quick-live pages and for one's own local
  // video, so it has to be tested before use.
  struct RenderInfo {
    CZuzUID m_uid;
    QPointer<QWidget> m_pRenderFrame;
    StreamType m_streamType = IZuzVideoRoom::AVStream_Camera;
    CGFFrameRender* pRender = nullptr;  // The operator's.

    // Creates the frame on the first call and returns the same one afterwards, so adding a stream
    // twice does not produce a second frame. The name joins the frame's address in hex, the MD5
    // text and the stream type, which makes it unique among live frames.
    QWidget* InitFrame() {
      if (m_pRenderFrame) return m_pRenderFrame;
      m_pRenderFrame = new QWidget;
      m_pRenderFrame->setObjectName(QString("render_%1_%2_%3")
                                        .arg(reinterpret_cast<quintptr>(m_pRenderFrame.data()), 0, 16)
                                        .arg(QString::fromStdString(m_uid.GetUidMd5()))
                                        .arg(m_streamType));
      return m_pRenderFrame;
    }
  };
  // A frame that another part of the program supplied for a user and stream. An entry stays as
  // long as the controller, so from then on AddRender leaves that key to the custom frame.
  struct CustomRenderInfo {
    QPointer<QWidget> m_pRenderFrame;
    unsigned borderRadius = 0;
    Zuz::RenderMode renderMode = Zuz::RenderMode_Fit;
  };

  // Builds the host as a row of two columns: the big view, which takes the spare width but at
  // least 400 pixels, and the small view, which stays hidden until a layout puts something at the
  // side.
  CUIRemoteVideoRenderController(QWidget* host, QObject* parent) : CUIClassControllerBase(host, parent) {
    BareLayout(new QHBoxLayout(host));
    m_BigViewParent = new QWidget(host);
    m_BigViewParent->setObjectName("bigview");
    BareLayout(new QVBoxLayout(m_BigViewParent));
    m_BigViewParent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_BigViewParent->setMinimumWidth(kBigViewMinimumWidth);
    // The selector names this one widget, so the black background does not spread to the frames
    // placed inside it.
    m_BigViewParent->setStyleSheet("QWidget#bigview{background:#000;}");
    host->layout()->addWidget(m_BigViewParent);
    m_SmallViewParent = new QWidget(host);
    m_SmallViewParent->setObjectName("smallview");
    BareLayout(new QVBoxLayout(m_SmallViewParent));
    m_SmallViewParent->setMinimumSize(0, 0);
    m_SmallViewParent->hide();
    host->layout()->addWidget(m_SmallViewParent);
  }

  void OnInitController() override {
    Listen<IVideoRoomCoreController::Evt_AVStateChange>(&CUIRemoteVideoRenderController::OnAVStateChange);
    Listen<IRequestPullVideoViewCoreController::Evt_ViewListChange>(&CUIRemoteVideoRenderController::OnViewListChange);
    Listen<IUIClassRoomController::Evt_ClassStatePush>(&CUIRemoteVideoRenderController::OnClassStatePush);
  }

  // A camera's frame has no parent until the delayed layout; one that the layout never reached goes with the
  // controller.
  ~CUIRemoteVideoRenderController() override {
    for (auto& [key, render] : m_mapRenders) {
      // Deleted directly, since no parent would do it and no later event should be relied on
      // during destruction.
      if (render.m_pRenderFrame && !render.m_pRenderFrame->parent()) delete render.m_pRenderFrame.data();
    }
  }

  Zuz::RenderMode GetCurrentRenderMode() override { return m_renderMode; }
  void SetCurrentRenderMode(Zuz::RenderMode mode) override { Set(m_renderMode, mode); }
  bool IsHasTeacherVideo() override;
  void SetShowSmallVideoFrame(bool show) override {
    if (ZUZ_CHECK_AS(SafePointerCheck, m_SmallViewParent, "m_SmallViewParent")) m_SmallViewParent->setVisible(show);
  }
  QWidget* OpenSelfLocalVideoRenderForStu(bool open) override;
  QWidget* GetHostWidget() override { return GetHostControl(); }
  void SetBlueProtectedMode(bool on) override { Set(m_bBlueMode, on); }
  void SetNightProtectedMode(bool on) override { Set(m_bNightMode, on); }
  void SetSharpenMode(bool on) override { Set(m_bSharpenMode, on); }
  void SetSuperResolutonMode(int maxHeight) override {
    // An unchanged value is dropped here to save a layout; the other setters lay out again even
    // for the same value.
    if (maxHeight != m_nSRMode) Set(m_nSRMode, maxHeight);
  }
  unsigned GetRenderBorderRadius() override { return m_renderBorderRadius; }
  void SetRenderBorderRadius(unsigned radius) override { Set(m_renderBorderRadius, radius); }
  // Looks at this controller's own frames, so a screen or media file shown in a custom frame does
  // not count.
  bool IsHasSubVideo() override {
    return std::any_of(m_mapRenders.begin(), m_mapRenders.end(),
                       [](const auto& entry) { return IsSubStream(entry.second.m_streamType); });
  }
  bool IsHasSubScreenVideo() override {
    return std::any_of(m_mapRenders.begin(), m_mapRenders.end(),
                       [](const auto& entry) { return entry.second.m_streamType == IZuzVideoRoom::AVStream_Screen; });
  }
  void SetCustomRenderFrame(CZuzUID uin, QWidget* frame, StreamType type, unsigned borderRadius,
                            Zuz::RenderMode mode) override;
  void AddRender(CZuzUID uin, StreamType type, bool bind) override;
  void RemoveRender(CZuzUID uin, StreamType type) override;

 private:
  // Stores a setting and lays everything out again, because PlaceBig is where the settings are
  // passed to the renderer.
  template <class T>
  void Set(T& member, T value) {
    member = value;
    UpdateRendersLayout();
  }
  void UpdateRendersLayout();
  void PlaceBig(RenderInfo& render);
  // False when nobody took the frame.
  bool PlaceFloating(RenderInfo& render);
  void PlaceSide(RenderInfo& render);
  void MoveToRenderFrame(bool big, RenderInfo& render);
  void UpdateShowTips();
  void OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event);
  void OnViewListChange(const IRequestPullVideoViewCoreController::Evt_ViewListChange& event);
  void OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& push);
  void FirePipState(QWidget* frame, bool show, bool* handled, unsigned* borderRadius);

  // Ordered by key, and the layout walks it in that order, so where several entries qualify for a
  // place the key order decides.
  std::map<QString, RenderInfo> m_mapRenders;
  std::map<QString, CustomRenderInfo> m_mapCustomRenders;
  Zuz::RenderMode m_renderMode = Zuz::RenderMode_Fit;
  unsigned m_renderBorderRadius = 0;
  bool m_bFitWindowOnce = true;
  bool m_bBlueMode = false;
  bool m_bNightMode = false;
  bool m_bSharpenMode = false;
  // Tick count of the last sub stream removal whose user also had a camera here; it starts the 8 s
  // window.
  quint64 m_subStreamRemovedTick = 0;
  int m_nSRMode = 0;
  // True while some frame is in the big view, even if it is a student's. Each completed layout
  // clears it and MoveToRenderFrame sets it again.
  bool m_bTeacherInBigView = false;
  QPointer<QWidget> m_BigViewParent;
  QPointer<QWidget> m_SmallViewParent;
  QPointer<QWidget> m_widgetTeacherIsPreparingTips;
};

ZUZ_REGISTER_CONTROLLER(CUIRemoteVideoRenderController, IUIRemoteVideoRenderController);

void CUIRemoteVideoRenderController::AddRender(CZuzUID uin, StreamType type, bool bind) {
  ZUZ_CHECK_AS(AssertCheck, QThread::currentThread() == thread(), "main thread");
  const QString key = MakeKey(uin, type);
  if (m_mapCustomRenders.contains(key))
    return ZUZ_LOG("Render", "【CustomRender已处理】{} - {} mapKey:{}", uin.GetUid(true), static_cast<int>(type), key);
  ZUZ_LOG("Render", "try AddRender:{} - {} mapKey:{}", uin.GetUidMd5(), static_cast<int>(type), key);
  // The key holds the MD5 text and not the number, so an entry found under it may carry a
  // different number. It is then removed and built anew rather than reused with a stale id.
  if (const auto found = m_mapRenders.find(key);
      found != m_mapRenders.end() &&
      (found->second.m_uid.GetUid(true) != uin.GetUid(true) || found->second.m_streamType != type)) {
    RemoveRender(uin, type);
  }
  ZUZ_INFO("[render] do AddRender:{} {}", uin.GetUid(true), static_cast<int>(type));
  // Creates the entry or finds the existing one. Inserting into a std::map leaves references to
  // other entries valid.
  RenderInfo& render = m_mapRenders[key];
  render.m_uid = uin;
  render.m_streamType = type;
  QWidget* frame = render.InitFrame();
  if (bind) {
    // A student watching through live-stream pages gets the page in the frame.
    if (auto* quickLive = TryFindController<IQuicklyLivingCoreController>();
        quickLive && quickLive->IsQuicklyLivingMode()) {
      // The page does the drawing in this mode, so pRender stays null and the Place methods skip
      // their renderer settings.
      quickLive->BindRemoteRenderFrame(frame, uin, type, 0);
    } else if (auto* room = TryFindController<IVideoRoomCoreController>();
               ZUZ_CHECK_AS(AssertCheck, room, "IVideoRoomCoreController")) {
      render.pRender = room->GetSDKOperatorNN()->BindRemoteRenderFrame(frame, uin.GetUid(true), type, 0);
    }
  }
  // A camera waits 2 s for its layout and other streams are placed at once. The layout works from
  // the map as it is by then, so a camera removed during the wait is simply not placed.
  if (type == IZuzVideoRoom::AVStream_Camera) {
    BaseLib::Base::PostDelayInMainThread(this, kCameraLayoutDelayMs, [this] { UpdateRendersLayout(); });
  } else {
    UpdateRendersLayout();
  }
}

void CUIRemoteVideoRenderController::RemoveRender(CZuzUID uin, StreamType type) {
  const QString key = MakeKey(uin, type);
  ZUZ_LOG("Render", "try RemoveRender:{} - {} mapKey:{}", uin.GetUid(true), static_cast<int>(type), key);
  // The mark is set only if the same user's camera is still here, since that is the camera the
  // next layout might move into the big view. It must be set before UpdateRendersLayout below,
  // which reads it.
  if (IsSubStream(type) && m_mapRenders.contains(MakeKey(uin, IZuzVideoRoom::AVStream_Camera)))
    m_subStreamRemovedTick = Util::Time::GetTickCount64();
  const bool teacherWasBig = m_bTeacherInBigView;
  if (const auto found = m_mapRenders.find(key); found != m_mapRenders.end()) {
    // deleteLater keeps the frame alive until control is back in the event loop, as this may run
    // inside a call that still uses it.
    if (ZUZ_CHECK_AS(AssertCheck, found->second.m_pRenderFrame, "pRenderFrame"))
      found->second.m_pRenderFrame->deleteLater();
    m_mapRenders.erase(found);
  }
  ZUZ_INFO("[render] do RemoveRender:{} {}", uin.GetUid(true), static_cast<int>(type));
  // Runs even when the key was unknown, so a needless removal still costs a layout.
  UpdateRendersLayout();
  // Tells listeners, with no frame in the event, that the big view has become empty. A layout that
  // was put off leaves the flag set, so nothing is announced in that case.
  if (teacherWasBig && !m_bTeacherInBigView) FireEvent(Evt_BigViewRenderChange());
}

void CUIRemoteVideoRenderController::SetCustomRenderFrame(CZuzUID uin, QWidget* frame, StreamType type,
                                                          unsigned borderRadius, Zuz::RenderMode mode) {
  if (!ZUZ_CHECK_AS(AssertCheck, !uin.GetUidMd5().empty() && frame,
                    "uin.GetUidMd5QString().isEmpty() == false && pRenderFrame"))
    return;
  ZUZ_CHECK_AS(AssertCheck, QThread::currentThread() == thread(), "main thread");
  const QString key = MakeKey(uin, type);
  // Recorded before binding, so that AddRender already leaves this key alone.
  m_mapCustomRenders[key] = {frame, borderRadius, mode};
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "IVideoRoomCoreController")) return;
  CGFFrameRender* render = room->GetSDKOperatorNN()->BindRemoteRenderFrame(frame, uin.GetUid(true), type, borderRadius);
  if (!ZUZ_CHECK_AS(AssertCheck, render, "pRender")) return;
  render->SetRenderMode(mode);
  ZUZ_LOG("Render", "【CustomRender】SetCustomRenderFrame:{} - {} mapKey:{}", uin.GetUid(true), static_cast<int>(type),
          key);
  // The controller's own frame is dropped last, once the custom one is bound; a failed binding
  // returns earlier and keeps it.
  RemoveRender(uin, type);
}

bool CUIRemoteVideoRenderController::IsHasTeacherVideo() {
  auto* classroom = FindController<IUIClassRoomController>();
  if (!classroom) return false;
  const quint64 teacher = classroom->GetTeacherUin();
  for (const auto& [key, render] : m_mapRenders) {
    // Any stream of the teacher counts. Without one, a filled big view still answers yes.
    if (render.m_uid.GetUid(true) == teacher) return true;
  }
  return m_bTeacherInBigView;
}

// Gives the caller a frame for its own camera picture. The frame is added with bind off, so no
// renderer is attached and the caller has to draw into it. Closing removes the frame and returns
// null; so does opening when a custom frame already holds this key.
QWidget* CUIRemoteVideoRenderController::OpenSelfLocalVideoRenderForStu(bool open) {
  const CZuzUID self(Zuz::Core::GetSelfTinyID());
  if (!open) {
    RemoveRender(self, IZuzVideoRoom::AVStream_Camera);
    return nullptr;
  }
  AddRender(self, IZuzVideoRoom::AVStream_Camera, false);
  const auto found = m_mapRenders.find(MakeKey(self, IZuzVideoRoom::AVStream_Camera));
  if (!ZUZ_CHECK_AS(AssertCheck, found != m_mapRenders.end(), "own render")) return nullptr;
  return found->second.m_pRenderFrame;
}

// Offers a frame to whoever shows the floating window, or asks for that window to be hidden.
// Listeners answer by writing into the event, which is read back right after firing. Either out
// pointer may be null.
void CUIRemoteVideoRenderController::FirePipState(QWidget* frame, bool show, bool* handled, unsigned* borderRadius) {
  Evt_TeachearPipStateChange event;
  event.renderFrame = frame;
  event.hostWindow = GetHostControl() ? GetHostControl()->window() : nullptr;
  event.show = show;
  FireEvent(event);
  if (handled) *handled = event.handled;
  if (borderRadius) *borderRadius = event.borderRadius;
}

// Works in four steps: show or hide the host, pick the entry for the big view, place each frame,
// then adjust the side bar and the floating window. It can run at any time and starts from the map
// each time, so callers need not say what changed.
void CUIRemoteVideoRenderController::UpdateRendersLayout() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(SafePointerCheck, host, "host")) return;
  auto* classroom = TryFindController<IUIClassRoomController>();
  auto* window = TryFindController<IUIClassRoomWindowController>();
  const quint64 teacher = classroom ? classroom->GetTeacherUin() : 0;
  if (teacher == 0) ZUZ_TRACE(ZUZ_LOG_ERROR, "[render]渲染布局:老师UIN为0!!,以兼容模式布局");
  const bool isTeacher = classroom && classroom->IsSelfTeacher();
  const bool seemsTeacher = isTeacher || (teacher == 0 && IsForTeacherOrMgr());

  // Any stream shows the host. Without streams it is hidden for a teacher or manager, stays
  // visible for a student while the class runs or its state is unknown, and is hidden once the
  // class is over.
  if (!m_mapRenders.empty()) {
    host->showNormal();
  } else if (isTeacher || IsForTeacherOrMgr()) {
    host->hide();
  } else if (!classroom || classroom->IsClassBegin()) {
    host->showNormal();
  } else {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "[render]没流且下课了，隐藏渲染frame");
    host->hide();
  }
  ZUZ_INFO("[render]isTea{} seemsTea{} teaUin{} videoListSize{}", isTeacher, seemsTeacher, teacher,
           m_mapRenders.size());

  const RenderInfo* big = nullptr;
  // The first screen or media stream in key order wins and ends the search, so a student's shared
  // screen goes before the teacher's camera. Otherwise the teacher's own entry is taken. With the
  // teacher unknown, a viewer who is not staff accepts any entry, and the last in key order stays.
  for (const auto& [key, render] : m_mapRenders) {
    // A mini window has no big view, so the search ends with nothing chosen and the teacher's
    // camera goes to the floating window.
    if (window && window->IsMiniWnd()) break;
    // A lone stream fills the big view whoever sends it, unless the viewer is the teacher or the
    // second hands-up version shows students in a list of its own.
    if (!isTeacher && !Zuz::FunctionSwitch::IsEnableHandsV2(IsForStudent()) && m_mapRenders.size() == 1) {
      big = &render;
      break;
    }
    if (IsSubStream(render.m_streamType)) {
      big = &render;
      break;
    }
    if (render.m_uid.GetUid(true) == teacher || (teacher == 0 && !IsForTeacherOrMgr())) big = &render;
  }

  if (big && big->m_streamType == IZuzVideoRoom::AVStream_Camera &&
      Util::Time::GetTickCount64() - m_subStreamRemovedTick < kPipDelayArmedMs) {
    const quint64 uid = big->m_uid.GetUid(true);
    ZUZ_INFO("[render]{} 画中画延时设为大画面", uid);
    BaseLib::Base::PostDelayInMainThread(this, kPipDelayMs, [this, uid] {
      ZUZ_INFO("[render]{} 画中画延时布局-重新布局", uid);
      UpdateRendersLayout();
    });
    // Returns before any frame is moved, so the camera stays where it is, for instance in the
    // floating window, if the sub stream comes back soon.
    return;
  }

  UpdateShowTips();
  m_bTeacherInBigView = false;
  bool pipShown = false;
  bool sideShown = false;
  // Collected first and removed after the loop, because RemoveRender erases from the map that is
  // being walked.
  std::vector<std::pair<CZuzUID, StreamType>> removals;
  const quint64 bigUid = big ? big->m_uid.GetUid(true) : 0;
  for (auto& [key, render] : m_mapRenders) {
    const quint64 uid = render.m_uid.GetUid(true);
    // A bystander is neither the teacher nor the user in the big view. If teacher 7 shares a
    // screen, it becomes big, 7's camera floats, and student 9's camera goes to the side. With the
    // teacher unknown, a viewer who is not staff has no bystanders, so the first entry that is not
    // big floats.
    const bool bystander = uid != teacher && uid != bigUid && &render != big && !(teacher == 0 && !IsForTeacherOrMgr());
    if (!bystander && &render == big) {
      PlaceBig(render);
    } else if (!bystander && !pipShown) {
      // A frame that nobody took has been put at the side instead, so the side bar must be shown.
      if (!PlaceFloating(render)) sideShown = true;
      pipShown = true;
    } else if (m_mapCustomRenders.contains(key)) {
      ZUZ_INFO("[render]{}_{}已经有customrender 移除", render.m_uid.GetUidMd5(), static_cast<int>(render.m_streamType));
      removals.emplace_back(render.m_uid, render.m_streamType);
    } else {
      PlaceSide(render);
      sideShown = true;
    }
  }
  // Each removal runs a complete layout of its own, nested in this one. An entry that the nested
  // layout has already removed is harmless, as RemoveRender accepts a missing key.
  for (const auto& [uid, type] : removals) RemoveRender(uid, type);

  host->setAttribute(Qt::WA_TranslucentBackground, seemsTeacher);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_SmallViewParent, "m_SmallViewParent")) m_SmallViewParent->setVisible(sideShown);
  if (window && (sideShown || seemsTeacher))
    window->SwithToNewUIScreenShareMode(window->IsMiniWnd(), nullptr, sideShown ? kSideBarWidth : 0);
  // No frame was offered this time, so a floating window left from an earlier layout is told to
  // hide.
  if (!pipShown) {
    ZUZ_INFO("[render]老师没有画中画，隐藏画中画浮窗");
    FirePipState(nullptr, false, nullptr, nullptr);
  }
}

void CUIRemoteVideoRenderController::PlaceBig(RenderInfo& render) {
  // The frame may come from the side, where PlaceSide gave it a tooltip.
  if (ZUZ_CHECK_AS(AssertCheck, render.m_pRenderFrame, "pRenderFrame")) render.m_pRenderFrame->setToolTip({});
  MoveToRenderFrame(true, render);
  if (CGFFrameRender* renderer = render.pRender) {
    // The renderer keeps no sharpening or super resolution, so those two settings stay with this controller.
    renderer->SetRenderMode(m_renderMode);
    renderer->SetRenderBorderRadius(m_renderBorderRadius);
    renderer->SetBlueMode(m_bBlueMode);
    renderer->SetNightMode(m_bNightMode);
    ZUZ_LOG("Render", "render mode:{}, bluemode:{}, night mode:{}, sharpen mode:{}, SR mode:{}",
            static_cast<int>(m_renderMode), m_bBlueMode, m_bNightMode, m_bSharpenMode, m_nSRMode);
  }
  // Fits the window to the video once per controller, at the first big picture in one-to-one mode.
  // The mode is tested first, so other modes do not use up the single chance; the renderer is
  // tested last, so a big view without one does.
  if (m_renderMode == Zuz::RenderMode_OneToOne && std::exchange(m_bFitWindowOnce, false) && render.pRender)
    render.pRender->ChangeWidowSizeToFitVideoSize(true);
  ZUZ_INFO("[render]{} 作为老师大画面渲染 pRender:{}", render.m_uid.GetUid(true), static_cast<void*>(render.pRender));
}

bool CUIRemoteVideoRenderController::PlaceFloating(RenderInfo& render) {
  // For anyone but a student, the floating window is created on demand when no drop host can take
  // the frame and none exists yet. It must be there before the event below, or nobody would
  // answer.
  if (!TryFindController<IUIAcceptPIPWinDragDropHostController>() && !IsForStudent() &&
      !TryFindController<IUIPIPRenderWndController>()) {
    auto* parent = qobject_cast<QWidget*>(GetZuzContext()->GetContextMainWnd());
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIPIPRenderWndController::xtml, nullptr, parent);
  }
  if (CGFFrameRender* renderer = render.pRender) {
    // The same renderer may have been in the big view before, so its fit and colour settings are
    // put back to plain ones.
    renderer->SetRenderMode(Zuz::RenderMode_Fit);
    renderer->SetBlueMode(false);
    renderer->SetNightMode(false);
  }
  if (ZUZ_CHECK_AS(AssertCheck, render.m_pRenderFrame, "pRenderFrame")) render.m_pRenderFrame->setToolTip({});
  bool handled = false;
  unsigned borderRadius = 0;
  FirePipState(render.m_pRenderFrame, true, &handled, &borderRadius);
  if (handled && ZUZ_CHECK_AS(AssertCheck, render.pRender, "pRender"))
    render.pRender->SetRenderBorderRadius(borderRadius);
  // Without a taker the frame goes to the side or to the hands-up list, so the picture is still
  // shown somewhere. The false result tells the layout to make room for it.
  if (!handled) MoveToRenderFrame(false, render);
  ZUZ_INFO("[render]{}浮窗画中画", render.m_uid.GetUid(true));
  return handled;
}

void CUIRemoteVideoRenderController::PlaceSide(RenderInfo& render) {
  MoveToRenderFrame(false, render);
  if (CGFFrameRender* renderer = render.pRender) {
    renderer->SetRenderMode(Zuz::RenderMode_Fit);
    renderer->SetBlueMode(false);
    renderer->SetNightMode(false);
  }
  const QString uid = QString::fromStdString(render.m_uid.GetUidMd5());
  if (ZUZ_CHECK_AS(AssertCheck, render.m_pRenderFrame, "pRenderFrame"))
    render.m_pRenderFrame->setToolTip(QString("%1的画面").arg(uid));
  ZUZ_INFO("[render]{}_{}学生画面显示在侧边栏", uid, static_cast<int>(render.m_streamType));
}

// Puts a frame under its new parent. The big view also sets m_bTeacherInBigView and announces the
// frame. Anything else goes to the hands-up video list if the second version is enabled, or into
// the small view.
void CUIRemoteVideoRenderController::MoveToRenderFrame(bool big, RenderInfo& render) {
  QWidget* frame = render.m_pRenderFrame;
  if (!ZUZ_CHECK_AS(AssertCheck, frame, "pRenderFrame")) return;
  if (big) {
    m_bTeacherInBigView = true;
    Zuz::UIUtil::MoveFrameTo(frame, m_BigViewParent, true);
    frame->show();
    Evt_BigViewRenderChange event;
    event.renderFrame = frame;
    FireEvent(event);
    return;
  }
  if (Zuz::FunctionSwitch::IsEnableHandsV2(IsForStudent())) {
    auto* list = TryFindController<IUIHandsUpV2VideoListWinController>();
    if (!list) {
      Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIHandsUpV2VideoListWinController::xtml);
      // The creating call hands back no pointer here, so the list is looked up again once it
      // exists.
      list = TryFindController<IUIHandsUpV2VideoListWinController>();
    }
    if (ZUZ_CHECK_AS(AssertCheck, list, "pHandsupV2")) list->ShowCameraView(render.m_uid, frame);
    return;
  }
  Zuz::UIUtil::MoveFrameTo(frame, m_SmallViewParent, true);
  // The minimum width of 230 equals the side bar width the layout asks the window for; the two
  // should change together.
  frame->setMinimumSize(kSideViewSize);
  frame->show();
}

// Switches between the big view and the notice. With any stream, even a student's, the big view is
// shown and the notice hidden; with none it is the reverse. The notice is created the first time
// it is needed, docked to the host's centre and reused later.
void CUIRemoteVideoRenderController::UpdateShowTips() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_BigViewParent, "m_BigViewParent")) return;
  if (!m_mapRenders.empty()) {
    m_BigViewParent->show();
    if (m_widgetTeacherIsPreparingTips) m_widgetTeacherIsPreparingTips->hide();
    return;
  }
  m_BigViewParent->hide();
  if (!m_widgetTeacherIsPreparingTips) {
    QWidget* tips = nullptr;
    Zuz::Core::CreateGFObjectInContext(GetContextID(), kTipsDescription, &tips, GetHostControl());
    m_widgetTeacherIsPreparingTips = tips;
    if (tips) Zuz::UIUtil::Layout::SetDockToTarget(tips, GetHostControl(), Zuz::UIUtil::Layout::DockCenter);
  }
  if (ZUZ_CHECK_AS(AssertCheck, m_widgetTeacherIsPreparingTips, "m_widgetTeacherIsPreparingTips"))
    m_widgetTeacherIsPreparingTips->showNormal();
}

// Handles streams that end; new ones arrive through OnViewListChange. A teacher's or manager's own
// events are skipped, while a student's own are handled.
void CUIRemoteVideoRenderController::OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event) {
  if (IsForTeacherOrMgr() && event.uin == Zuz::Core::GetSelfTinyID()) return;
  const CZuzUID uid(event.uin);
  switch (event.state) {
    case Zuz::EVENT_ID_EXIT:
      // The camera goes first. If it were still in the map, removing the other two streams would
      // start the 8 s window and put off the layout for a user who has left.
      RemoveRender(uid, IZuzVideoRoom::AVStream_Camera);
      RemoveRender(uid, IZuzVideoRoom::AVStream_MediaFile);
      RemoveRender(uid, IZuzVideoRoom::AVStream_Screen);
      break;
    case Zuz::EVENT_ID_NO_CAMERA_VIDEO:
      RemoveRender(uid, IZuzVideoRoom::AVStream_Camera);
      break;
    case Zuz::EVENT_ID_NO_SCREEN_VIDEO:
      RemoveRender(uid, IZuzVideoRoom::AVStream_Screen);
      break;
    case Zuz::EVENT_ID_NO_MEDIA_VIDEO:
      RemoveRender(uid, IZuzVideoRoom::AVStream_MediaFile);
      break;
    default:
      break;
  }
}

void CUIRemoteVideoRenderController::OnViewListChange(
    const IRequestPullVideoViewCoreController::Evt_ViewListChange& event) {
  for (const auto& [text, state] : event.views) {
    // The view list names users by decimal number; text that is not a number becomes 0.
    const CZuzUID uid(QByteArray::fromStdString(text).toULongLong());
    // A flag that is off removes nothing here, as ended streams are reported by OnAVStateChange. A
    // stream that is listed again keeps its frame.
    if (state.hasCameraVideo) AddRender(uid, IZuzVideoRoom::AVStream_Camera, true);
    if (state.hasMediaVideo) AddRender(uid, IZuzVideoRoom::AVStream_MediaFile, true);
    if (state.hasScreenVideo) AddRender(uid, IZuzVideoRoom::AVStream_Screen, true);
  }
}

void CUIRemoteVideoRenderController::OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& push) {
  QWidget* host = GetHostControl();
  if (host && push.bClassBegin && push.uCurrentTeacherUin != Zuz::Core::GetSelfTinyID()) host->show();
  // If streams are still running when the class ends, the host stays visible, and the layout after
  // the last removal hides it.
  if (host && !push.bClassBegin && m_mapRenders.empty()) {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "[render]下课且没流了，隐藏渲染frame");
    host->hide();
  }
  UpdateShowTips();
}
