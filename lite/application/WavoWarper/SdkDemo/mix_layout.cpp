/*
 * Builds a complete mixing configuration in the constructor, from the users and settings in the
 * data centre. Mode 3 gets a fixed layout of placeholders, modes up to 1 a layout made from the
 * present users, and other modes just the ids. Both layouts set the canvas size first, as the
 * rectangles depend on it, and then add inputs from the bottom up. The configuration points into
 * this object and the data centre, so both must outlive its use.
 */
#include "lite/application/WavoWarper/SdkDemo/mix_layout.h"

#include <algorithm>
#include <array>

using namespace mistra;

namespace {

constexpr int kLastManualMode = 1;
constexpr int kPresetMode = 3;
constexpr int kPortrait = 1;
constexpr size_t kMostInputs = 16;
constexpr uint32_t kGrey = 0x696969;

struct Corner {
  int left;
  int top;

  RECT Sized(int width, int height) const { return {left, top, left + width, top + height}; }
};

using Tiles = std::array<Corner, 6>;
// On a canvas of 960 by 720, filled by columns from right to left, the upper tile first.
constexpr Tiles kManualTiles{{{660, 80}, {660, 400}, {360, 80}, {360, 400}, {60, 80}, {60, 400}}};
constexpr Corner kSpareTile{20, 40};
constexpr int kManualTileSide = 240;
// For tiles of 256 by 144: up the right edge, then up the left.
constexpr Tiles kLandscapeTiles{{{1014, 504}, {1014, 288}, {1014, 72}, {10, 504}, {10, 288}, {10, 72}}};
// For tiles of 144 by 256: along the bottom to the right, then up the right edge.
constexpr Tiles kPortraitTiles{{{72, 973}, {288, 973}, {504, 973}, {504, 666}, {504, 359}, {504, 52}}};

}  // namespace

MixLayout::MixLayout(CDataCenter& data, const std::string& skippedUserId) : m_data(data) {
  m_config.mode = data.m_mixTemplateID;
  m_config.appId = data.m_appID;
  m_config.bizId = data.m_bizID;
  if (m_config.mode == kPresetMode) setPresetLayoutConfig();
  if (m_config.mode <= kLastManualMode) SetManualLayout(skippedUserId);
  // Taken only now, because adding an input may move the vector's storage.
  m_config.mixUsersArray = m_inputs.data();
  // Inputs beyond the sixteenth are not passed on. The local user's come first, so remote ones
  // drop out.
  m_config.mixUsersArraySize = std::min(m_inputs.size(), kMostInputs);
}

RECT MixLayout::getMixVideoPos(int position) {
  const bool tabled = position >= 1 && position <= std::ssize(kManualTiles);
  // From the seventh picture on, all share the spare tile, the latest on top.
  return (tabled ? kManualTiles[position - 1] : kSpareTile).Sized(kManualTileSide, kManualTileSide);
}

void MixLayout::setPresetLayoutConfig() {
  const bool portrait = m_data.m_videoEncParams.resMode == kPortrait;
  m_config.videoWidth = portrait ? 720 : 1280;
  m_config.videoHeight = portrait ? 1280 : 720;
  m_config.videoBitrate = 1500;
  m_config.videoGOP = 1;
  // Placeholders stand in for user ids, so this layout does not depend on who is in the room.
  Add("$PLACE_HOLDER_LOCAL_MAIN$").rect = Canvas();
  Add("$PLACE_HOLDER_LOCAL_SUB$").rect = Canvas();
  for (const Corner& tile : portrait ? kPortraitTiles : kLandscapeTiles) {
    Add("$PLACE_HOLDER_REMOTE$").rect = tile.Sized(m_config.videoWidth / 5, m_config.videoHeight / 5);
  }
}

void MixLayout::SetManualLayout(const std::string& skippedUserId) {
  m_config.videoBitrate = 800;
  m_config.videoGOP = 1;
  SetManualCanvas();

  const LocalUserInfo& self = m_data.m_localUserInfo;
  // The reference holds only until the next Add(), which may move the inputs.
  WavoMixUser& main = Add(self.userId.c_str());
  main.pureAudio = IsAudioOnlyScene();
  if (!main.pureAudio) main.rect = Canvas();
  if (m_data.m_remoteUser.empty() && !self.publishesSubVideo) return;

  if (self.publishesSubVideo) {
    // The number is used up even if the canvas is taken instead, so remote pictures then start at
    // tile 2.
    const RECT tile = getMixVideoPos(m_nextTile++);
    Add(self.userId.c_str(), WavoVideoStreamTypeSub).rect = IsAudioOnlyScene() ? Canvas() : tile;
  }
  // Not const, since AddRemoteUser() writes the room into the user.
  for (auto& [id, user] : m_data.m_remoteUser) {
    if (id != skippedUserId) AddRemoteUser(user);
  }
  m_config.backgroundColor = kGrey;
  if (!m_data.m_mixStreamId.empty()) m_config.streamId = m_data.m_mixStreamId.c_str();
}

void MixLayout::SetManualCanvas() {
  const bool hasPictures = !IsAudioOnlyScene() || m_data.m_localUserInfo.publishesSubVideo ||
                           std::ranges::any_of(m_data.m_remoteUser, [](const auto& entry) {
                             return entry.second.mainVideoAvailable || entry.second.subVideoAvailable;
                           });
  // With no picture at all, the canvas is 32 by 32 or 0 by 0, as the data centre's setting asks.
  const uint32_t emptySide = m_data.m_bPureAudioCanvas ? 32 : 0;
  m_config.videoWidth = hasPictures ? 960 : emptySide;
  m_config.videoHeight = hasPictures ? 720 : emptySide;
}

void MixLayout::AddRemoteUser(RemoteUserInfo& user) {
  const auto elsewhere = std::ranges::find(m_data.m_pkUserList, user.userId, &CDataCenter::CrossRoomUser::userId);
  if (elsewhere != m_data.m_pkUserList.end()) user.roomId = elsewhere->roomId;
  // The text is kept in the user because the input holds just a pointer to it.
  if (user.roomId != 0) user.roomIdText = std::to_string(user.roomId);

  const auto add = [&](WavoVideoStreamType type, bool hasPicture) {
    WavoMixUser& input = Add(user.userId.c_str(), type);
    if (user.roomId != 0) input.roomId = user.roomIdText.c_str();
    input.pureAudio = !hasPicture;
    // Only pictures use up tiles. A user with sound and a sub picture but no main picture gives
    // two inputs and takes one tile.
    if (hasPicture) input.rect = getMixVideoPos(m_nextTile++);
  };
  if (user.audioAvailable || user.mainVideoAvailable) add(WavoVideoStreamTypeBig, user.mainVideoAvailable);
  if (user.subVideoAvailable) add(WavoVideoStreamTypeSub, true);
}

WavoMixUser& MixLayout::Add(const char* userId, WavoVideoStreamType type) {
  // The size is read before the input is added, so the first one gets the order 1.
  return m_inputs.emplace_back(WavoMixUser{.userId = userId, .zOrder = int(m_inputs.size()) + 1, .streamType = type});
}

bool MixLayout::IsAudioOnlyScene() const {
  return m_data.m_sceneParams == WavoAppSceneAudioCall || m_data.m_sceneParams == WavoAppSceneVoiceChatRoom;
}
