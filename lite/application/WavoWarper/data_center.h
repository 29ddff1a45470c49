/*
 * Declares the state that outlives single calls into the room: the local user's identity and
 * publishing flags, the remote users by id, and device, scene and encoder settings. The room code
 * reaches it through one shared instance and often writes the public fields itself. Room state
 * goes when CleanRoomInfo runs, while settings such as volumes and the scene stay.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rtc/sdk/wavo/cpp/wavo_types.h"

// CleanRoomInfo fills the first three fields by position, so a new field belongs after them or
// that call must change too.
struct LocalUserInfo {
  std::string userId;
  uint32_t roomId = 0;
  std::string userSig;
  bool _bEnterRoom = false;
  bool publishesAudio = false;
  bool publishesMainVideo = false;
  bool publishesSubVideo = false;
};

// The subscribed flags say what this side asked for and the available flags what the user offers.
// Media counts as usable when both hold.
struct RemoteUserInfo {
  std::string userId;
  uint32_t roomId = 0;  // Of a user in another room.
  std::string roomIdText;
  bool mainVideoSubscribed = false;
  bool subVideoSubscribed = false;
  bool audioSubscribed = false;
  bool audioAvailable = false;
  bool mainVideoAvailable = false;
  bool subVideoAvailable = false;
};

// In kbps.
struct _tagVideoResBitrateTable {
  // The table in the constructor lists its numbers in this order: default, minimum, maximum.
  int defaultBitrate = 0;
  int minBitrate = 0;
  int maxBitrate = 0;
};

// The process's settings and room state. Only GetInstance is for any thread; the rest is for the main thread.
class CDataCenter {
 public:
  struct BeautyConfig {
    bool enabled = false;
    int style = 0;
    int beauty = 0;
    int whiteness = 0;
    int ruddiness = 0;
  };

  struct CrossRoomUser {
    std::string userId;
    uint32_t roomId = 0;
  };

  static std::shared_ptr<CDataCenter> GetInstance();
  CDataCenter();

  void setAppid(int appId, int bizId);
  LocalUserInfo* getLocalUserInfo() { return &m_localUserInfo; }
  BeautyConfig* GetBeautyConfig() { return &m_beautyConfig; }

  // The pointer leads into the map. It stays valid while other users come and go, but not after
  // this user is removed or CleanRoomInfo runs.
  RemoteUserInfo* FindRemoteUser(const std::string& userId);
  void addRemoteUser(const std::string& userId, bool replace);
  void removeRemoteUser(const std::string& userId) { m_remoteUser.erase(userId); }
  bool getAudioAvaliable(const std::string& userId);
  bool getVideoAvaliable(const std::string& userId, mistra::WavoVideoStreamType type);

  _tagVideoResBitrateTable getVideoConfigInfo(int resolution) const;
  // Where the user's main stream plays; empty outside a room.
  std::string GetCdnUrl(const std::string& userId) const;
  void CleanRoomInfo();

  std::wstring m_speakerName;
  std::wstring m_micName;
  std::wstring m_cameraName;
  mistra::WavoVideoEncParam m_videoEncParams;
  // Also decides the rates: getVideoConfigInfo raises them by half while this is the live scene.
  mistra::WavoAppScene m_sceneParams = mistra::WavoAppSceneLive;
  BeautyConfig m_beautyConfig;
  bool m_bAutoRecvAudio = true;
  bool m_bAutoRecvVideo = false;
  bool m_bPureAudioCanvas = false;
  int m_mixTemplateID = 0;
  std::string m_mixStreamId;
  std::map<int, _tagVideoResBitrateTable> m_videoResBitrateTable;
  int m_micVolume = 100;
  int m_speakerVolume = 100;
  // This flag and m_bMicOpen are each enough to keep local audio running, so change them before
  // CheckNeedStartOrStopAudio is called.
  bool m_bAccompanyEnabled = false;
  bool m_bMicOpen = false;
  std::map<std::string, RemoteUserInfo> m_remoteUser;
  LocalUserInfo m_localUserInfo;
  std::vector<CrossRoomUser> m_pkUserList;
  int m_appID = 0;
  int m_bizID = 0;
};
