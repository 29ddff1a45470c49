/*
 * Finds a sound endpoint among those the system lists, and reads or lifts its mute. The query is
 * posted to a sub-thread and its answer is posted on to the main thread, while lifting the mute
 * runs on the caller's own thread. Both start from the same lookup, and nothing is kept between
 * calls.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/system_audio_device_vol.h"

#include <optional>

#include "lite/framework/edubase/base/posting.h"
#include "platform/sound/devices.h"

namespace Zuz::SystemAudioDeviceVol {
namespace {

namespace sound = platform::sound;

std::optional<sound::Endpoint> EndpointOf(const QString& device, bool input) {
  const sound::Side side = input ? sound::Side::kInput : sound::Side::kOutput;
  bool isNumber = false;
  const uint32_t number = device.toUInt(&isNumber);
  const std::string text = device.toStdString();
  for (const sound::Endpoint& endpoint : sound::ListEndpoints()) {
    if (endpoint.side != side) continue;
    // The first match in list order wins, whichever of the three keys it is. The text "12" is
    // tried as an id and also as a unique id and a name.
    if ((isNumber && endpoint.id == number) || endpoint.unique_id == text || endpoint.name == text) return endpoint;
  }
  return std::nullopt;
}

}  // namespace

void IsAudioDeviceMuited(QString device, bool input, CZuzFunction<void(bool)> callback) {
  BaseLib::Base::PostDelayInSubThread(nullptr, 0, [device, input, callback] {
    const std::optional<sound::Endpoint> endpoint = EndpointOf(device, input);
    // An unknown device counts as not muted.
    const bool muted = endpoint && endpoint->muted;
    BaseLib::Base::PostDelayInMainThread(nullptr, 0, [callback, muted] {
      if (callback.IsCallable()) callback(muted);
    });
  });
}

bool CancelDeviceMuted(QString device, bool input) {
  const std::optional<sound::Endpoint> endpoint = EndpointOf(device, input);
  return endpoint && sound::SetMuted(endpoint->id, endpoint->side, false);
}

}  // namespace Zuz::SystemAudioDeviceVol
