#pragma once

// Tells the live-stream service of the teacher's streams for the whole class; only in a teacher's or manager's
// classroom. Main thread.
class IVideoRoomStreamReportCoreController {
 public:
  // The flag reverts to 1 after that many seconds, unless they are 0. The reports carry 1 whatever it is.
  virtual void SetAirFlag(int flag, int seconds) = 0;
  virtual void SendStreamStatusHeartBeat() = 0;

 protected:
  ~IVideoRoomStreamReportCoreController() = default;
};
