#pragma once

#include <QCoreApplication>
#include <QString>

namespace Zuz::MicAndSpeaker {

// The capture device of the system-sound sharing, which the room adds while the sharing runs.
inline constexpr char kWavoSysAccompanyDeviceName[] = "Tessel混音设备";

inline QString Tr(const char* text) { return QCoreApplication::translate("CUIMicAndSpeakerController", text); }

}  // namespace Zuz::MicAndSpeaker
