#pragma once

#include <QString>
#include <QStringList>

#include "lite/framework/edubase/context/event.h"

// The quality of the own video, which is the own role in the video room. An option is the room's role text:
// its number, the kinds of stream that it may send and its name, joined by "|". Main thread.
class IVideoQualityCoreController {
 public:
  // The own role changed; `role` is its option.
  struct Evt_VideoQualityChange : ZuzEvent<"VideoQualityChange"> {
    QString role;
  };

  // The options in the room's order; `current` becomes the current role's place, and stays as it is when the role
  // is not among them. A teacher is not offered the students' stage roles.
  virtual void GetCurrentTabQualityOption(QStringList& options, int& current) = 0;
  virtual void SwitchQuality(const QString& option) = 0;

 protected:
  ~IVideoQualityCoreController() = default;
};
