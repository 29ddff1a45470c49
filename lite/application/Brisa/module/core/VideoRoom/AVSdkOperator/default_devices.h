#pragma once

#include <QString>

// The system's default devices, for lists made without a video room. Empty when there is none.
namespace Zuz::AVDevices {

QString DefaultInputName();
QString DefaultOutputName();
bool HasCamera();

}  // namespace Zuz::AVDevices
