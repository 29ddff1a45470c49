#pragma once

// Sums the classroom's audio and video figures while its room is entered, and reports them when it is left. It has
// no operations: it listens to the video room.
class IClassRoomMonitorController {
 protected:
  ~IClassRoomMonitorController() = default;
};

// The window-side twin, which does nothing of its own.
class IUIClassRoomMonitorController {
 protected:
  ~IUIClassRoomMonitorController() = default;
};
