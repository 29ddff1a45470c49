#pragma once

#include <QString>

#include "lite/framework/edubase/context/event.h"

// The "最近打开" panel of a sharing tab: the six entries opened last, kept for the user across restarts. The
// courseware tab's instance is named "PPTFileRecord", the video-file tab's "MediaFileRecord". Main thread.
class IUIRecentOpenFileRecordController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/RecentOpenFileRecord/RecentOpenFileRecord.ui";

  // The user chose an entry that can be opened; each tab acts only on its own panel's events.
  struct Evt_RequestOpenFile : ZuzEvent<"Evt_RequestOpenFile"> {
    QString strFilePath;
    QString strExtInfo;  // How it was opened, "webpage" for a web page; empty when nothing was said.
    QString strSenderName;
  };

  // Puts the entry first; an entry of the same path moves up with the new information.
  virtual void AddFileRecord(const QString& path, const QString& extInfo) = 0;
  // Keeps the list under that settings key from now on, and shows it.
  virtual void SetFileRecordTag(const QString& tag) = 0;

 protected:
  ~IUIRecentOpenFileRecordController() = default;
};
