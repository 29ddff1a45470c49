/*
 * Keeps three lists by user: what the others offer, what should be pulled, and what the room has
 * agreed to send. Events from the room edit the lists and post delayed checks; a check recomputes
 * the wanted list, compares it with the current one and sends the whole list when they differ. A
 * successful answer turns the wanted list into the current one and announces it. One request
 * blocks the next for up to ten seconds, and refusals and failures lead to another check later.
 * Nothing is locked, so all of it has to stay on the main thread.
 */
#include "lite/application/Brisa/module/core/VideoRoom/RequestPullVideoView/request_pull_controller.h"

#include "lite/application/Brisa/interfaces/speak_mode.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

constexpr int kTeacherChangeDelayMs = 100;
constexpr int kNoticeDelayMs = 10;
constexpr quint64 kEarlyMs = 5000;
constexpr int kEarlyCheckMs[] = {200, 1200};
constexpr int kLaterCheckMs[] = {50, 1000};
constexpr int kAfterEntryMs = 4000;
// Just under kRetryMs, so a check that was put off finds the block expired. A check 3 s after a
// request comes back at 13 s, when 13000 > 9999 lets it through even if no answer ever came.
constexpr quint64 kRequestBlocksMs = 9999;
constexpr int kRetryMs = 10000;
constexpr int kRecheckAfterSuccessMs = 5000;

// Audio is left out, since it is not part of a request. Coverage is tested both ways: with user 1
// in `a` and users 1 and 2 in `b`, the first test passes and only the second finds the difference.
bool SameVideos(const IRequestPullVideoViewCoreController::ViewList& a,
                const IRequestPullVideoViewCoreController::ViewList& b) {
  const auto covered = [](const auto& one, const auto& other) {
    for (const auto& [uin, state] : one) {
      const auto found = other.find(uin);
      if (found == other.end() || found->second.hasCameraVideo != state.hasCameraVideo ||
          found->second.hasScreenVideo != state.hasScreenVideo || found->second.hasMediaVideo != state.hasMediaVideo)
        return false;
    }
    return true;
  };
  return covered(a, b) && covered(b, a);
}

}  // namespace

void CRequestPullVideoViewCoreController::OnInitController() {
  Listen<IVideoRoomCoreController::Evt_AVStateChange>(
      [this](IVideoRoomCoreController::Evt_AVStateChange* event) { OnAVStateChange(*event); });
  // After an entry the old list no longer counts. Were it kept, the next check could find both
  // lists equal and request nothing.
  Listen<IVideoRoomCoreController::Evt_VideoRoomEnteredOrReEntered>([this] {
    m_mapCurViewList.clear();
    PostCheck(kAfterEntryMs);
  });
  m_uInitTick = Util::Time::GetTickCount64();
}

bool CRequestPullVideoViewCoreController::StartedRecently() const {
  return Util::Time::GetTickCount64() - m_uInitTick < kEarlyMs;
}

void CRequestPullVideoViewCoreController::PostCheck(int delayMs) {
  BaseLib::Base::PostDelayInMainThread(
      this, delayMs, [this] { CheckRequestPull(); }, "PullView post request");
}

void CRequestPullVideoViewCoreController::OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event) {
  ZUZ_VERBOSE("[PullView]OnAVStateChange {} uin:{} type:{}", GetVideoRoomID(), event.uin, int{event.state});
  const quint64 self = Zuz::Core::GetSelfTinyID();
  // Dropping the list makes the next check request the videos again; this event posts no check of
  // its own.
  if (IsForStudent() && event.uin == self && event.state == Zuz::EVENT_ID_HAS_AUDIO) m_mapCurViewList.clear();
  if (event.uin == self) return;
  const std::string key = std::to_string(event.uin);
  // The pending list is edited too, because a successful answer copies it over the current one and
  // would otherwise bring a withdrawn video back. A user missing from a list gets a default entry.
  const auto inAll = [&](bool VideoState::*flag) {
    for (ViewList* list : {&m_mapUserVideoState, &m_mapCurViewList, &m_mapPendingViewList}) (*list)[key].*flag = false;
  };
  // The current flag is cleared even if the video was already received, so that the next check
  // sees a difference and requests it afresh.
  const auto offered = [&](bool VideoState::*flag) {
    m_mapUserVideoState[key].*flag = true;
    m_mapCurViewList[key].*flag = false;
  };
  enum { kNothing, kNotice, kCheck } then = kNothing;
  switch (event.state) {
    // The user leaves the lists together, so they do not differ on this account and no new request
    // is needed, only a notice.
    case Zuz::EVENT_ID_EXIT:
      for (ViewList* list : {&m_mapUserVideoState, &m_mapCurViewList, &m_mapPendingViewList}) list->erase(key);
      then = kNotice;
      break;
    case Zuz::EVENT_ID_HAS_CAMERA_VIDEO:
      offered(&VideoState::hasCameraVideo);
      then = kCheck;
      break;
    case Zuz::EVENT_ID_NO_CAMERA_VIDEO:
      inAll(&VideoState::hasCameraVideo);
      then = kNotice;
      break;
    case Zuz::EVENT_ID_HAS_AUDIO:
      m_mapUserVideoState[key].hasAudio = true;
      break;
    case Zuz::EVENT_ID_NO_AUDIO:
      inAll(&VideoState::hasAudio);
      break;
    case Zuz::EVENT_ID_HAS_SCREEN_VIDEO:
      offered(&VideoState::hasScreenVideo);
      then = kCheck;
      break;
    case Zuz::EVENT_ID_NO_SCREEN_VIDEO:
      inAll(&VideoState::hasScreenVideo);
      then = kNotice;
      break;
    case Zuz::EVENT_ID_HAS_MEDIA_VIDEO:
      offered(&VideoState::hasMediaVideo);
      then = kCheck;
      break;
    case Zuz::EVENT_ID_NO_MEDIA_VIDEO:
      inAll(&VideoState::hasMediaVideo);
      then = kNotice;
      break;
    default:
      break;
  }
  if (then == kNotice) {
    BaseLib::Base::PostDelayInMainThread(this, kNoticeDelayMs, [this] { NotifyViewListChange(); });
  } else if (then == kCheck) {
    ZUZ_INFO("[PullView] post CheckRequestPull {} uin:{} type:{}", GetVideoRoomID(), event.uin, int{event.state});
    // Each offer posts two checks. The later one picks up what changed after the first, or finds
    // the lists equal and does nothing.
    for (const int delay : StartedRecently() ? kEarlyCheckMs : kLaterCheckMs) PostCheck(delay);
  }
}

void CRequestPullVideoViewCoreController::CheckRequestPull() {
  ZUZ_VERBOSE("[PullView] CheckRequestPull {}", GetVideoRoomID());
  if (m_bRequesting && Util::Time::GetTickCount64() - m_uLastRequestTick <= kRequestBlocksMs) {
    ZUZ_WARN("[PullView]CheckRequestPull {} 正在请并且上次请求在10s内，10s后再试", GetVideoRoomID());
    return PostCheck(kRetryMs);
  }
  auto* roomController = TryFindController<IVideoRoomCoreController>();
  IZuzVideoRoom* room = roomController ? roomController->GetGetVideoRoom_MaybeNull() : nullptr;
  if (!room) return;
  // No retry is posted here; entering the room posts a check by itself.
  if (roomController->GetSDKOperatorNN()->GetVideoRoomState() != CAVSdkOperator::AVRoom_Entered) {
    return ZUZ_WARN("[PullView]当前音视频房间:{}不是Entered状态，不请求view", GetVideoRoomID());
  }
  CalacPendingRequestList();
  // When only the pending list is empty the code goes on and sends an empty list, as there are
  // still videos in the current one.
  if (m_mapPendingViewList.empty() && m_mapCurViewList.empty())
    return ZUZ_VERBOSE("[PullView]pending request view is empty room:{}", GetVideoRoomID());
  if (SameVideos(m_mapPendingViewList, m_mapCurViewList))
    return ZUZ_VERBOSE("[PullView]No need request view {}", GetVideoRoomID());

  IZuzVideoRoom::PullList list;
  // A user offering camera and screen gives two entries; one with audio alone gives none.
  for (const auto& [uin, state] : m_mapPendingViewList) {
    const QString user = QString::fromStdString(uin);
    for (const auto& [wanted, kind, name] : {std::tuple{state.hasCameraVideo, Zuz::VideoSrc_Camera, "CAMERA"},
                                             std::tuple{state.hasScreenVideo, Zuz::VideoSrc_Screen, "SCREEN"},
                                             std::tuple{state.hasMediaVideo, Zuz::VideoSrc_MediaFile, "MEDIA"}}) {
      if (!wanted) continue;
      list.append({user, kind});
      ZUZ_INFO("[PullView] request {} {}", uin, name);
    }
  }
  if (const int result = room->RequestPullUserVideoList(list, this); result != 0) {
    ZUZ_WARN("[PullView]RequestPullUserVideoList失败，返回{}, roomid:{} ", result, GetVideoRoomID());
    return PostCheck(kRetryMs);
  }
  // Set only once the room has accepted the request, so a refused one does not block its own
  // retry.
  m_bRequesting = true;
  m_uLastRequestTick = Util::Time::GetTickCount64();
}

// Rebuilds the pending list from the offers. With teacher 7 and users 7 and 9, only 7 is taken,
// unless hands are raised over video or everything is pulled. Without a teacher a user is taken
// for a screen or media video, with hands V2, or when alone in the list and the class is not of
// the local online school type.
void CRequestPullVideoViewCoreController::CalacPendingRequestList() {
  ZUZ_ASSERT_MAIN_THREAD();
  const quint64 teacher = GetClassRoomCurrentTeacher();
  const quint64 self = Zuz::Core::GetSelfTinyID();
  auto* speakMode = TryFindController<ISpeakModeCoreController>();
  const bool handsV2 = Zuz::FunctionSwitch::IsEnableHandsV2();
  const bool riseHands =
      (speakMode && speakMode->GetSpeakMode() == ISpeakModeCoreController::SpeakMode_VideoRaiseHands) || handsV2;
  const bool pullAll = GetZuzContext()->IsForSimpleVideoRoom() || m_bRequestAll;

  m_mapPendingViewList.clear();
  for (const auto& [key, state] : m_mapUserVideoState) {
    // Keys are written with std::to_string, so the conversion back does not throw.
    const quint64 uin = std::stoull(key);
    bool add = false;
    if (uin == self) {
    } else if (pullAll) {
      add = true;
    } else if (!riseHands && teacher != 0 && uin != teacher) {
      ZUZ_INFO("[PullView] NO request: {} teacheris:{} Not In videoRiseHandMode", uin, teacher);
    } else if (teacher != 0 || state.hasMediaVideo || state.hasScreenVideo || handsV2 ||
               (m_mapUserVideoState.size() == 1 && !IsClassRoomTypeLocalOnlineSchool())) {
      add = true;
    } else {
      ZUZ_INFO("[PullView] NO request: {} hasCameraVideo:{} for no Teahcer and noSubViews", uin, state.hasCameraVideo);
    }
    if (add) {
      m_mapPendingViewList[key] = state;
      continue;
    }
    // Users refused above can still be asked for by a feature, but only when they offer a camera.
    // The whole state is copied, so a screen or media video comes along with it.
    if (!state.hasCameraVideo) continue;
    for (const auto& [biz, users] : m_mapSpecifyUserByBiz) {
      if (!users.contains(uin)) continue;
      ZUZ_INFO("[PullView] uin:{}  所需模块: {} hasCameraVideo 拉流", uin, biz);
      m_mapPendingViewList[key] = state;
    }
  }
  // Fired before the lists are compared, with pointers to the members themselves rather than
  // copies, so what they point to changes with later events.
  Evt_AfterCalcRequestViewList calculated;
  calculated.offered = &m_mapUserVideoState;
  calculated.pending = &m_mapPendingViewList;
  FireEvent(calculated);
}

void CRequestPullVideoViewCoreController::OnRequestPullUserVideoListResult(IZuzVideoRoom::PullList /*list*/, int code,
                                                                           QString message) {
  m_bRequesting = false;
  if (code != 0) {
    ZUZ_WARN("[PullView] request view failed! code:{} - {}", code, message);
    // The current list is left as it was, so the retry still finds a difference to request.
    return PostCheck(kRetryMs);
  }
  // The notice reads the current list only when it runs, by which time the assignment below has
  // been made.
  BaseLib::Base::PostDelayInMainThread(this, kNoticeDelayMs, [this] { NotifyViewListChange(); });
  ZUZ_INFO("[PullView] request view succeed");
  m_mapCurViewList = m_mapPendingViewList;
  // A video newly offered while the request was under way is not in the list just taken over; this
  // check finds it.
  PostCheck(kRecheckAfterSuccessMs);
}

void CRequestPullVideoViewCoreController::NotifyViewListChange() {
  Evt_ViewListChange event;
  event.views = m_mapCurViewList;
  FireEvent(event);
}

// Answers from the current list, so a video that is offered but not yet pulled reads as absent.
IRequestPullVideoViewCoreController::VideoState CRequestPullVideoViewCoreController::GetUserVideoState(quint64 uin) {
  const auto found = m_mapCurViewList.find(std::to_string(uin));
  return found == m_mapCurViewList.end() ? VideoState{} : found->second;
}

// Replaces the feature's whole set; an empty one withdraws its wishes. Unless `immediately` is
// set, the change waits for the next check that happens to run.
void CRequestPullVideoViewCoreController::SetPullSpecifyUserListByBiz(std::set<quint64> users, QString biz,
                                                                      bool immediately) {
  ZUZ_ASSERT_MAIN_THREAD();
  m_mapSpecifyUserByBiz[biz] = std::move(users);
  if (immediately) PullVideoImmediately();
}

void CRequestPullVideoViewCoreController::AddPullSpecifyUserByBiz(quint64 uin, QString biz, bool immediately) {
  ZUZ_ASSERT_MAIN_THREAD();
  if (uin == 0) return ZUZ_FAULT();
  m_mapSpecifyUserByBiz[biz].insert(uin);
  if (immediately) PullVideoImmediately();
}

void CRequestPullVideoViewCoreController::RemovePullSpecifyUserByBiz(quint64 uin, QString biz, bool immediately) {
  ZUZ_ASSERT_MAIN_THREAD();
  m_mapSpecifyUserByBiz[biz].erase(uin);
  if (immediately) PullVideoImmediately();
}

void CRequestPullVideoViewCoreController::OnClassRoomTeacherChange(unsigned long long teacherUin) {
  // Losing the teacher posts no check, so the videos pulled so far stay until something else
  // causes one.
  if (teacherUin != 0) PostCheck(kTeacherChangeDelayMs);
}

// Still 100 ms away, so changes made together are all in place when the first of their checks
// runs.
void CRequestPullVideoViewCoreController::PullVideoImmediately() { PostCheck(kTeacherChangeDelayMs); }

ZUZ_REGISTER_CORE_CONTROLLER(CRequestPullVideoViewCoreController, IRequestPullVideoViewCoreController);
