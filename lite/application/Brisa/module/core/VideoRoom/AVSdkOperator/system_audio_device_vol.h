#pragma once

#include <QString>

#include "lite/framework/edubase/base/function.h"

// Whether the system has muted a sound device, and lifting that mute. A device is named as the room names it: by its
// number, its unique id or its name. Both sides of a card share its number, so the side is asked for too.
namespace Zuz::SystemAudioDeviceVol {

// Asks on the sub-thread pool and calls back on the main thread, unless the callback's owner is gone by then.
void IsAudioDeviceMuited(QString device, bool input, CZuzFunction<void(bool)> callback);
// Waits for the sound server. False when it refused or knows no such device.
bool CancelDeviceMuted(QString device, bool input);

}  // namespace Zuz::SystemAudioDeviceVol
