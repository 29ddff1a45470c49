/*
 * Looks up the system's own default sound endpoints and camera list through the platform layer, so
 * each answer is read afresh and no state is kept here.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/default_devices.h"

#include "platform/camera/camera.h"
#include "platform/sound/devices.h"

namespace Zuz::AVDevices {
namespace {

QString DefaultName(platform::sound::Side side) {
  // FindEndpoint's result is tested before use; without an endpoint the name is a null QString.
  const auto endpoint = platform::sound::FindEndpoint(platform::sound::DefaultDevice(side), side);
  return endpoint ? QString::fromStdString(endpoint->name) : QString();
}

}  // namespace

QString DefaultInputName() { return DefaultName(platform::sound::Side::kInput); }

QString DefaultOutputName() { return DefaultName(platform::sound::Side::kOutput); }

bool HasCamera() { return !platform::camera::ListDevices().empty(); }

}  // namespace Zuz::AVDevices
