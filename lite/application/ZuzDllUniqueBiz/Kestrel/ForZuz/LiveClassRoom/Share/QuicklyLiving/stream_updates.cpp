/*
 * Turns the hands-up service's stream lists into quick-live pages, one per user and stream type.
 * Polls and pushes are first screened by update time, then collected into a LivingInfo keyed by
 * MD5 text, which is compared with the cached m_livingInfo to decide which pages to add, replace
 * or remove. Push 0x4 skips that comparison and inserts or deletes single students directly.
 * Adding or removing a page also adds or removes its render frame in the remote video area, so the
 * page map and the frames change together. The cache also answers address lookups by user.
 */
#include <QString>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_detail.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace {

using StreamUrls = ZuzEnterRoomSignExtInfo::StreamUrls;
using zuz_handup::StreamInfo;

constexpr int kStudentPageDelayMs = 200;
constexpr auto kSpeaking = zuz_handup::UHS_SPEAKING;
constexpr auto kCamera = IZuzVideoRoom::AVStream_Camera;
constexpr auto kScreen = IZuzVideoRoom::AVStream_Screen;

// Fills `urls` from one of the hands-up service's stream records. The teacher's streams name the user by number,
// the others by the MD5 text; a record without either leaves `urls` as it was.
void TransStreamInfo(const StreamInfo& info, bool numericId, StreamUrls& urls) {
  const auto& user = info.stream_user();
  const quint64 number = QString::fromStdString(user.uid()).toULongLong();
  // A teacher's record whose number is missing or not numeric reads as 0 and falls through to the
  // MD5 text.
  if (numericId && number != 0) {
    urls.uin = CZuzUID(static_cast<unsigned long long>(number));
  } else if (user.has_uid_md5()) {
    urls.uin = CZuzUID(user.uid_md5());
  } else {
    ZUZ_CHECK_AS(AssertCheck, false, "stream_user().has_uid_md5()");
    return;
  }
  // An address the record lacks is stored as an empty string, which CurrentUrl's callers treat the
  // same as no entry.
  urls.urls[Zuz::kStreamLowLatency] = info.url_lowlatency();
  urls.urls[Zuz::kStreamFlv] = info.url_flv();
  urls.urls[Zuz::kStreamRtmp] = info.url_rtmp();
  urls.urls[Zuz::kStreamHls] = info.url_hls();
}

std::string SelfMd5() { return CZuzUID(static_cast<unsigned long long>(Zuz::Core::GetSelfTinyID())).GetUidMd5(); }

// Compared by MD5 text, so it works for an id built from a number as well as for one built from
// the text.
bool IsSelf(CZuzUID uid) { return uid.GetUidMd5() == SelfMd5(); }

// The number of a stream's user, or 0 for a user who is nobody or oneself.
quint64 OtherUserNumber(const StreamInfo& info) {
  // toULongLong returns 0 for text that is not a number, so such a record counts as nobody.
  const quint64 number = QString::fromStdString(info.stream_user().uid()).toULongLong();
  if (number == 0 || info.stream_user().uid_md5() == SelfMd5()) return 0;
  return number;
}

}  // namespace

// The address for the stream format in m_streamType, or an empty string when the user has none in
// that format.
std::string CQuicklyLivingCoreController::CurrentUrl(const StreamUrls& urls) const {
  const auto found = urls.urls.find(m_streamType);
  return found == urls.urls.end() ? std::string() : found->second;
}

void CQuicklyLivingCoreController::AddPage(CZuzUID uid, const std::string& url, StreamType type) {
  auto* remote = TryFindController<IUIRemoteVideoRenderController>();
  if (!ZUZ_CHECK_AS(AssertCheck, remote, "remoteCtl")) return;
  // The page is stored before AddRender, because AddRender calls the quick-live controller's
  // BindRemoteRenderFrame before it returns, and the page has to be findable by then.
  m_mapPages[MakeKey(uid, type)] = CQuicklyLivingDetail::NewQuicklyLivingDetail(uid, QString::fromStdString(url), type);
  remote->AddRender(uid, type, true);
}

// The page goes with its render frame, its parent.
void CQuicklyLivingCoreController::RemovePage(CZuzUID uid, StreamType type) {
  const auto found = m_mapPages.find(MakeKey(uid, type));
  if (found == m_mapPages.end()) return;
  // Copied out before the erase, and as a QPointer, since the page is looked at once more after
  // RemoveRender has run a layout and fired its events.
  QPointer<CQuicklyLivingDetail> page = found->second;
  m_mapPages.erase(found);
  if (auto* remote = TryFindController<IUIRemoteVideoRenderController>();
      ZUZ_CHECK_AS(AssertCheck, remote, "remoteCtl"))
    remote->RemoveRender(uid, type);
  // A page that never got a frame has no parent to take it.
  if (page && !page->parent()) page->deleteLater();
}

// A page per key: a changed address replaces the page, and a teacher who is replaced loses his.
void CQuicklyLivingCoreController::UpdateTeacherPage(const StreamUrls& now, const StreamUrls& before, StreamType type) {
  const std::string url = CurrentUrl(now);
  // With teacher A before, both "no teacher now" and "teacher B now" count as replaced. The same
  // teacher with a new address does not; the address comparison below handles that.
  const bool replaced = !before.uin.isNull() && (now.uin.isNull() || before.uin.GetUidMd5() != now.uin.GetUidMd5());
  if (replaced) RemovePage(before.uin, type);
  // A teacher who is still there but has no address in the current format keeps the page he has.
  if (now.uin.isNull() || url.empty()) return;
  if (CQuicklyLivingDetail* page = PageOf(now.uin, type)) {
    if (page->StreamUrl().toStdString() == url) return;
    RemovePage(now.uin, type);
  }
  AddPage(now.uin, url, type);
}

void CQuicklyLivingCoreController::UpdateLivingStreamsToLocalCache(const LivingInfo& streams, UpdateType type) {
  if (!IsQuicklyLivingMode()) return ZUZ_INFO("已降级SDK模式，忽略此次zaz流更新");
  // A copy, because m_livingInfo is overwritten below while the old lists are still needed to find
  // who has gone.
  const LivingInfo before = m_livingInfo;
  // Leaves before the cache is touched. Otherwise the next update would compare against streams
  // that never got a page.
  if (!TryFindController<IUIRemoteVideoRenderController>()) return;
  m_livingInfo.streamType = streams.streamType;

  // The teacher update also covers stuAuxUrls; the student update covers stuMainUrls alone.
  if (type == kUpdateAll || type == kUpdateTeachers) {
    m_livingInfo.teaMainUrls = streams.teaMainUrls;
    m_livingInfo.teaAuxUrls = streams.teaAuxUrls;
    m_livingInfo.stuAuxUrls = streams.stuAuxUrls;
    UpdateTeacherPage(streams.teaMainUrls, before.teaMainUrls, kCamera);
    UpdateTeacherPage(streams.teaAuxUrls, before.teaAuxUrls, kScreen);
    for (const auto& [key, urls] : before.stuAuxUrls) {
      if (!streams.stuAuxUrls.contains(key)) RemovePage(CZuzUID(key.toStdString()), kCamera);
    }
    for (const auto& [key, urls] : streams.stuAuxUrls) {
      const CZuzUID uid(key.toStdString());
      const std::string url = CurrentUrl(urls);
      // Oneself gets no page, and a user whose page exists is passed over, so a repeated list does
      // not rebuild anything.
      if (!uid.isNull() && !IsSelf(uid) && !url.empty() && !PageOf(uid, kCamera)) AddPage(uid, url, kCamera);
    }
  }

  if (type == kUpdateAll || type == kUpdateStudents) {
    m_livingInfo.stuMainUrls = streams.stuMainUrls;
    for (const auto& [key, urls] : before.stuMainUrls) {
      if (streams.stuMainUrls.contains(key)) continue;
      // The key is captured by value, as the loop's copy of the map is gone when the delay ends.
      BaseLib::Base::PostDelayInMainThread(this, kStudentPageDelayMs,
                                           [this, key] { RemovePage(CZuzUID(key.toStdString()), kCamera); });
    }
    for (const auto& [key, urls] : streams.stuMainUrls) {
      const std::string url = CurrentUrl(urls);
      ZUZ_CHECK_AS(AssertCheck, !url.empty(), "findret->second.empty() == false");
      const CZuzUID uid(key.toStdString());
      if (uid.isNull() || IsSelf(uid) || url.empty()) continue;
      // Each poll lists everybody on stage again; a student keeps the page as long as the address stays.
      BaseLib::Base::PostDelayInMainThread(this, kStudentPageDelayMs, [this, uid, url] {
        if (!TryFindController<IUIRemoteVideoRenderController>()) return (void)ZUZ_REPORT(AssertCheck, "remoteCtl");
        // Looked up when the delay ends, not when it was posted, because a push may have added or
        // removed the page in the meantime.
        if (CQuicklyLivingDetail* page = PageOf(uid, kCamera)) {
          if (page->StreamUrl().toStdString() == url) return;
          RemovePage(uid, kCamera);
        }
        AddPage(uid, url, kCamera);
      });
    }
  }
}

// Lets through an update that is newer than the last one accepted and remembers its time. With 100
// remembered, 100 and 99 are refused and 101 is accepted and stored. An empty time is accepted
// without moving the mark, and text that reads as 0 is refused. Since accepting has this side
// effect, a message must be tested once: a second test with the same time fails.
bool CQuicklyLivingCoreController::IsStreamsUpdateLatest(const std::string& updateTime) {
  if (updateTime.empty()) return true;
  const quint64 time = QString::fromStdString(updateTime).toULongLong();
  if (!ZUZ_CHECK_AS(AssertCheck, time != 0, "updateTime != 0")) return false;
  if (time <= m_nLastStreamsUpdateTime) return false;
  m_nLastStreamsUpdateTime = time;
  return true;
}

void CQuicklyLivingCoreController::HandleStreamsChange_WhenQuicklyLivingMode(
    const zuz_handup::RoomStreams& streams, const QList<zuz_handup::UserHandupInfo>& users,
    const std::string& updateTime, UpdateType type) {
  // Tested before the time, so an update that is ignored here does not advance the shared time
  // mark.
  if (IsForTeacherOrMgr() || !IsQuicklyLivingMode()) return;
  if (!IsStreamsUpdateLatest(updateTime)) return;
  LivingInfo info;
  if (streams.tea_streams().has_main_stream())
    TransStreamInfo(streams.tea_streams().main_stream(), true, info.teaMainUrls);
  if (streams.tea_streams().has_aux_stream())
    TransStreamInfo(streams.tea_streams().aux_stream(), true, info.teaAuxUrls);
  // Only students whom the list shows speaking are on stage.
  for (const StreamInfo& stream : streams.stu_streams()) {
    const quint64 number = OtherUserNumber(stream);
    if (number == 0) continue;
    // The user list identifies people by MD5 text, so the number is converted before the two are
    // compared.
    const std::string md5 = CZuzUID(static_cast<unsigned long long>(number)).GetUidMd5();
    const bool speaking = std::any_of(users.begin(), users.end(), [&](const zuz_handup::UserHandupInfo& user) {
      return user.uid_info().uid_md5() == md5 && user.user_stateinfo().user_handup_state() == kSpeaking;
    });
    if (!speaking) continue;
    StreamUrls urls;
    TransStreamInfo(stream, false, urls);
    if (!urls.uin.isNull()) info.stuMainUrls[QString::fromStdString(urls.uin.GetUidMd5())] = urls;
  }
  // These streams need no speaking state; being listed with another user's number is enough.
  for (const StreamInfo& stream : streams.ass_streams()) {
    if (OtherUserNumber(stream) == 0) continue;
    StreamUrls urls;
    TransStreamInfo(stream, false, urls);
    if (!urls.uin.isNull()) info.stuAuxUrls[QString::fromStdString(urls.uin.GetUidMd5())] = urls;
  }
  UpdateLivingStreamsToLocalCache(info, type);
}

void CQuicklyLivingCoreController::Handle0x32c8Subcmd0x4_WhenQuicklyLivingMode(
    const zuz_handup::ZuzRoomHandupPushMsgBody& body, const QList<zuz_handup::UserHandupInfo>& users) {
  // Polls and pushes share one time mark, so a push older than the last accepted poll is dropped,
  // and the reverse.
  if (IsForTeacherOrMgr() || !IsStreamsUpdateLatest(body.push_time())) return;
  for (const zuz_handup::UserHandupInfo& user : users) {
    // Students who stopped speaking go first, then the streams in the push are added. Users
    // missing from the list are left alone.
    if (user.user_stateinfo().user_handup_state() != kSpeaking) DeleteStuStream(CZuzUID(user.uid_info().uid_md5()));
  }
  if (!body.has_subcmd0x4_user_info_change() || !body.subcmd0x4_user_info_change().has_room_streams()) return;
  for (const StreamInfo& stream : body.subcmd0x4_user_info_change().room_streams().stu_streams()) {
    StreamUrls urls;
    TransStreamInfo(stream, false, urls);
    // A record that names nobody leaves the id null, and InsertStuStream ignores it.
    InsertStuStream(urls);
  }
}

void CQuicklyLivingCoreController::Handle0x32c8Subcmd0x5_WhenQuicklyLivingMode(
    const zuz_handup::ZuzRoomHandupPushMsgBody& body) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "pClass")) return;
  // The teacher publishes these streams himself and needs no page for them.
  if (classroom->GetTeacherUin() == Zuz::Core::GetSelfTinyID()) return;
  // The empty user list means no student counts as speaking, so stuMainUrls comes out empty.
  // kUpdateTeachers keeps that empty list from being applied and from removing the students'
  // pages.
  HandleStreamsChange_WhenQuicklyLivingMode(body.subcmd0x5_room_streams().room_streams(), {}, body.push_time(),
                                            kUpdateTeachers);
}

// Adds one student at once, without the delay that list updates use.
void CQuicklyLivingCoreController::InsertStuStream(const StreamUrls& urls) {
  if (urls.uin.isNull() || IsSelf(urls.uin) || !IsQuicklyLivingMode()) return;
  const QString key = QString::fromStdString(urls.uin.GetUidMd5());
  m_livingInfo.stuMainUrls[key] = urls;
  const std::string url = CurrentUrl(urls);
  if (!ZUZ_CHECK_AS(AssertCheck, !url.empty(), "url.empty() == false")) return;
  if (!PageOf(urls.uin, kCamera)) AddPage(urls.uin, url, kCamera);
}

// An unknown student is harmless here, as both the erase and RemovePage accept a missing key.
void CQuicklyLivingCoreController::DeleteStuStream(CZuzUID uid) {
  if (!IsQuicklyLivingMode()) return;
  m_livingInfo.stuMainUrls.erase(QString::fromStdString(uid.GetUidMd5()));
  RemovePage(uid, kCamera);
}

// An empty MD5 text never matches. GetStreamURLByUin relies on this test before calling at(),
// which throws for a missing key.
bool CQuicklyLivingCoreController::IsUidHitMapCache(CZuzUID uid, const std::map<QString, StreamUrls>& map) const {
  const std::string md5 = uid.GetUidMd5();
  return !md5.empty() && map.contains(QString::fromStdString(md5));
}

// The teacher is tried first, then the main student streams, then the auxiliary ones, so a student
// in both maps gets the main address. The main flag matters for the teacher alone. The result is
// the player page's address built around the stream address, not the stream address itself.
QString CQuicklyLivingCoreController::GetStreamURLByUin(CZuzUID uid, bool main) {
  std::string url;
  if (IsTeacherStream(uid)) {
    url = CurrentUrl(main ? m_livingInfo.teaMainUrls : m_livingInfo.teaAuxUrls);
  } else if (IsUidHitMapCache(uid, m_livingInfo.stuMainUrls)) {
    url = CurrentUrl(m_livingInfo.stuMainUrls.at(QString::fromStdString(uid.GetUidMd5())));
  } else if (IsUidHitMapCache(uid, m_livingInfo.stuAuxUrls)) {
    url = CurrentUrl(m_livingInfo.stuAuxUrls.at(QString::fromStdString(uid.GetUidMd5())));
  } else {
    ZUZ_CHECK_AS(AssertCheck, false, "a known user");
    return {};
  }
  return PlayerPageUrl(url);
}
