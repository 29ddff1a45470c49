/*
 * Holds the record that the room code shares: who the local user is, what each remote user offers,
 * and the settings for sound and video. Callers change that record directly or through the small
 * setters, and the queries combine its fields into answers about usable media, encoder rates and
 * the playback address. Those answers are worked out afresh on each call, so they follow the flags
 * and identifiers as they stand at that moment.
 */
#include "lite/application/WavoWarper/data_center.h"

#include "lite/application/WavoWarper/SdkDemo/text.h"
#include "platform/system/settings.h"

// The local static is built by the first call, and C++ makes that step safe between threads. The
// object stays alive until the process ends.
std::shared_ptr<CDataCenter> CDataCenter::GetInstance() {
  static const auto s_pInstance = std::make_shared<CDataCenter>();
  return s_pInstance;
}

CDataCenter::CDataCenter()
    : m_videoResBitrateTable{
          {1, {150, 40, 200}},      {3, {250, 40, 300}},       {5, {300, 100, 400}},    {7, {500, 200, 1000}},
          {50, {150, 40, 200}},     {52, {200, 80, 300}},      {54, {200, 100, 300}},   {56, {400, 100, 400}},
          {58, {400, 200, 800}},    {60, {500, 200, 800}},     {62, {700, 250, 1000}},  {64, {1000, 200, 1600}},
          {104, {300, 80, 300}},    {106, {400, 200, 800}},    {108, {600, 200, 1000}}, {110, {900, 400, 1600}},
          {112, {1250, 500, 2000}}, {114, {2000, 1000, 3000}},
      } {}

void CDataCenter::setAppid(int appId, int bizId) {
  m_appID = appId;
  m_bizID = bizId;
}

RemoteUserInfo* CDataCenter::FindRemoteUser(const std::string& userId) {
  const auto found = m_remoteUser.find(userId);
  return found == m_remoteUser.end() ? nullptr : &found->second;
}

// Without replace, a known user keeps the flags gathered so far. With it, the entry starts again
// with only the id set.
void CDataCenter::addRemoteUser(const std::string& userId, bool replace) {
  if (replace || !m_remoteUser.contains(userId)) m_remoteUser[userId] = {.userId = userId};
}

bool CDataCenter::getAudioAvaliable(const std::string& userId) {
  if (userId == m_localUserInfo.userId) return m_localUserInfo.publishesAudio;
  const RemoteUserInfo* user = FindRemoteUser(userId);
  // Both flags are needed: a stream that is offered but not subscribed to counts as absent, and so
  // does an unknown user.
  return user && user->audioSubscribed && user->audioAvailable;
}

bool CDataCenter::getVideoAvaliable(const std::string& userId, mistra::WavoVideoStreamType type) {
  if (userId == m_localUserInfo.userId) return m_localUserInfo.publishesMainVideo;
  const RemoteUserInfo* user = FindRemoteUser(userId);
  if (!user) return false;
  if (type == mistra::WavoVideoStreamTypeSub) return user->subVideoSubscribed && user->subVideoAvailable;
  return user->mainVideoSubscribed && user->mainVideoAvailable;
}

// Works on a copy, so the scaling for live scenes never builds up in the table. Resolution 108
// gives 600, 200 and 1000, which become 900, 300 and 1500 in a live scene.
_tagVideoResBitrateTable CDataCenter::getVideoConfigInfo(int resolution) const {
  const auto found = m_videoResBitrateTable.find(resolution);
  auto rates = found == m_videoResBitrateTable.end() ? _tagVideoResBitrateTable{800, 1200, 200} : found->second;
  if (m_sceneParams == mistra::WavoAppSceneLive) {
    // Multiplying first keeps the half in integer arithmetic: 150 becomes 2250 and then 225,
    // whereas 15 / 10 alone would be 1.
    for (int* rate : {&rates.defaultBitrate, &rates.minBitrate, &rates.maxBitrate}) *rate = *rate * 15 / 10;
  }
  return rates;
}

std::string CDataCenter::GetCdnUrl(const std::string& userId) const {
  if (!m_localUserInfo._bEnterRoom) return {};
  const std::string domain = platform::system::SettingString("sdk_live_play_domain", "liveplay.quillon.test");
  // Application 5, room 9 and user "u" give the stream name 5_9_u_main.
  const std::string stream = ::format("%d_%d_%s_main", m_appID, m_localUserInfo.roomId, userId.c_str());
  return ::format("http://%d.%s/live/%s.flv", m_bizID, domain.c_str(), stream.c_str());
}

void CDataCenter::CleanRoomInfo() {
  m_remoteUser.clear();
  m_pkUserList.clear();
  // The three identity fields are carried over and the omitted flags return to false, so GetCdnUrl
  // answers with an empty text from here on.
  m_localUserInfo = {m_localUserInfo.userId, m_localUserInfo.roomId, m_localUserInfo.userSig};
  m_mixStreamId.clear();
}
