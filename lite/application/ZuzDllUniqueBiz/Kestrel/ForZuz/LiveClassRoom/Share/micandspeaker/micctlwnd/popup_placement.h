#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Where a device pop-up opens: above its button, 10 pixels clear of it, and turned to the left where it would run
// past the classroom window's right edge. Main thread.
namespace Zuz::PopupPlacement {

// The microphone's pop-up sits this much further left than the speaker's.
inline constexpr int kMicrophoneShift = 5;
inline constexpr int kSpeakerShift = 0;

// `windowRight` is the right coordinate of the classroom window's geometry.
QPoint AboveAnchor(const QWidget& anchor, QSize popup, int windowRight, int shift);

}  // namespace Zuz::PopupPlacement
