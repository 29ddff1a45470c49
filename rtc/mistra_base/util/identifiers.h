#pragma once

#include <string>
#include <string_view>

namespace mistra {

// This platform's code in the online reports.
constexpr int GetOnlinePlatformType() { return 8; }

// In lower case.
std::string GenerateUuidV4();

// "room://" and the host of the room service: how a stream URL that names a room begins.
std::string RtmpRoomPrefix();

// What reports call the stream: "app_room_user" for a room, else the stream's name without its extension.
std::string GetStreamIdFromUrl(std::string_view url);

}  // namespace mistra
