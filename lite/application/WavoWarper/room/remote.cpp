/*
 * Chooses which remote pictures are received and where they are drawn, sums up the room's
 * statistics and sends small custom messages. RequestPullUserVideoList compares the new list with
 * the last one and starts or stops views in the main room and, if there is one, the sub room.
 * BindRender maps kinds to streams just as the pulls do, so a picture that is pulled finds its
 * renderer. Util_GetRoomStatParam reads values the media and log callbacks leave behind, and
 * resets some of them as it does so.
 */
#include "lite/application/WavoWarper/room/statistics.h"
#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/framework/edubase/edudebug/trace.h"

using namespace mistra;

namespace {

QString Describe(QSize size) { return zuzSprintfSafeFmt("size:{},{}", size.width(), size.height()); }

}  // namespace

void CWavoVideoRoom::BindRender(IVideoRenderCallback* pRender, uint64_t uin, AVStreamType type) {
  if (pRender) ZUZ_CHECK(pRender->GetUserID() == uin);
  // Must agree with StreamOfPull: a renderer bound to another stream than the one pulled would get
  // no picture.
  const WavoVideoStreamType stream = type == AVStream_Camera ? WavoVideoStreamTypeBig : ShareStreamType();
  m_remoteRenderers.BindRender(std::to_string(uin), stream, pRender);
  ZUZ_INFO("WAVO BindRender: pRender：{} uid:{} type:{}", uint32_t(reinterpret_cast<uintptr_t>(pRender)), uin, type);
}

int CWavoVideoRoom::RequestPullUserVideoList(PullList list, IPullUserVideoCallback* callback) {
  // The old set moves to dropped, each video wanted again is struck from it, and the rest is
  // stopped. With cameras 1 and 2 before and 2 and 3 now, 2 and 3 are started and 1 is stopped. An
  // empty list stops everything.
  auto dropped = std::exchange(m_pulledVideos, {});
  for (const auto& [user, requested] : list) {
    ZUZ_INFO("[PullView][CWavoVideoRoom] - wavo do pull: uid={} type={}", user, requested);
    // Screen and media file are one stream.
    const auto kind = requested == Zuz::VideoSrc_MediaFile ? Zuz::VideoSrc_Screen : requested;
    if (kind != Zuz::VideoSrc_Camera && kind != Zuz::VideoSrc_Screen) {
      ZUZ_FAULT();
      ZUZ_INFO("[PullView][CWavoVideoRoom][ERROR] - wavo pull videoType ERROR!!!");
      // An unknown kind enters neither set, so it is never started, nor stopped later.
      continue;
    }
    for (IWavoCloud* cloud : Clouds()) cloud->startRemoteView(user.toUtf8(), StreamOfPull(kind), VykView{});
    dropped[kind].erase(user);
    m_pulledVideos[kind].insert(user);
  }

  for (const auto& [kind, users] : dropped) {
    for (const QString& user : users) {
      ZUZ_INFO("[PullView][CWavoVideoRoom] - wavo do [stop] pull: uid={} type={}", user, kind);
      ZUZ_INFO("[PullView][wavo] stop user {} view:{}", kind == Zuz::VideoSrc_Camera ? "camera" : "sub", user);
      for (IWavoCloud* cloud : Clouds()) cloud->stopRemoteView(user.toUtf8(), StreamOfPull(kind));
    }
  }

  // The QPointer turns null when the object is destroyed, so the posted answer cannot reach a
  // callback that has gone. A callback that is no QObject gets no answer at all.
  const QPointer<QObject> ptrLifeSafeObserver = dynamic_cast<QObject*>(callback);
  ZUZ_CHECK(ptrLifeSafeObserver);
  Post(0, [=] {
    // The list goes back as it came, with result 0, including entries that were skipped.
    if (ptrLifeSafeObserver) callback->OnRequestPullUserVideoListResult(list, 0, {});
  });
  return 0;
}

WavoVideoStreamType CWavoVideoRoom::StreamOfPull(Zuz::ZuzVideoSrcType kind) const {
  return kind == Zuz::VideoSrc_Camera ? WavoVideoStreamTypeBig : ShareStreamType();
}

std::vector<IWavoCloud*> CWavoVideoRoom::Clouds() {
  std::vector clouds{getWavoCloud()};
  if (m_subRoom.GetCloud()) clouds.push_back(m_subRoom.GetCloud());
  return clouds;
}

QString CWavoVideoRoom::Util_GetRoomStatParam(ZuzRoomStatParam* statistics) {
  const ZuzRoomStatParam& now = m_statistics;
  // The amount since the last call: 4000 before and 5500 now give 1500, and 5500 is kept for next
  // time. All callers share the stored value, so a second call right after the first sees 0.
  const uint32_t sent = now.sentBytes - std::exchange(m_previousSentBytes, now.sentBytes);
  const uint32_t received = now.receivedBytes - std::exchange(m_previousReceivedBytes, now.receivedBytes);
  if (statistics) {
    *statistics = now;
    // The caller's record gets the increments in place of the totals; the text below shows both
    // for sending.
    statistics->sentBytes = sent;
    statistics->receivedBytes = received;
  }

  // CPU loads are held in hundredths of a percent, so 1234 is printed as 12.34.
  QString text =
      zuzSprintfSafeFmt("sdk:{}, id({}-{}) cpu({:.2f}%-{:.2f}%) iden:{} role:{} srv:{}\r\n", GetWavoSdkVersion(),
                        m_dataCenter->getLocalUserInfo()->roomId, m_creation.sdkAppId, now.systemCpu / 100.0,
                        now.appCpu / 100.0, m_ownUserId.Get(), m_role, m_serverAddress.Get());
  // The two video timestamps are set to 0 as they are read. A 0 in the text thus means that no own
  // frame has been rendered on that stream since the last call.
  text += zuzSprintfSafeFmt(
      "网络：时延={},\n-send={}(+{})kbps,sendPkg={},sendLoss={} lastSubTS:{} lastMainTS:{}\n"
      "-recv={}(kbps),recvPkg={},recvLoss={} udtSend:{} udtRecv{}\r\n",
      now.rtt, now.sentBytes, sent, now.sentPackets, now.upLoss, m_lastSubTimestamp.exchange(0),
      m_lastMainTimestamp.exchange(0), now.receivedBytes, now.receivedPackets, now.downLoss, now.udtSentPackets,
      now.udtReceivedPackets);
  text += DescribeStreams(now);
  text += zuzSprintfSafeFmt(
      "\r\n采集: sub:{} subR:{} ext:{}\r\nAudioOn:{} [AGC:{} AEC:{} ANS:{}]  micDevVol:{} micInMet:{} spkDevVol:{} "
      "spkOutMet:{} auTimeStamp:{}",
      Describe(m_subStreemDataSrc.m_lastSentSize.Get()), Describe(m_subStreemDataSrc.m_lastCapturedSize.Get()),
      Describe(m_externalFrameSize.Get()), int{m_isLocalAudioStartedFromLog}, m_agcLevel.load(), m_aecLevel.load(),
      m_ansLevel.load(), m_captureDeviceVolume, m_micLevel.load(), m_playoutDeviceVolume, m_speakerLevel.load(),
      m_lastAudioTimestamp.load());
  return text;
}

bool CWavoVideoRoom::SendSDKVideoRoomUDPCustomMessage(int cmdId, const uint8_t* data, int dataSize, bool reliable) {
  ZUZ_REQUIRE(cmdId >= 1 && cmdId <= 10, false);
  ZUZ_CHECK(dataSize <= 1024);
  // An empty message answers false without reaching the SDK. One flag fills both of the last
  // arguments, so they cannot be chosen apart.
  return dataSize > 0 && getWavoCloud()->sendCustomCmdMsg(cmdId, data, dataSize, reliable, reliable);
}

bool CWavoVideoRoom::Util_SetVideoFrameExtData(const char* data, int length) {
  return length > 0 && getWavoCloud()->sendSEIMsg(reinterpret_cast<const uint8_t*>(data), length, 1);
}
