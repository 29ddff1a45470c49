#pragma once

#include <QString>
#include <QWidget>
#include <set>

#include "lite/application/Brisa/interfaces/hands_up.h"

// The floating list of the users on stage, keyed as the hands-up controller keys them. Main thread.
class IUIHandsUpV2VideoListWinController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Share/HandsupV2/UI/HandsUpV2VideoListWin.ui";
  using Details = IHandsUpV2CoreController::stuHandupDetials;

  // False when the user is not listed.
  virtual bool GetHandDetailInViewByUin(const QString& key, Details& details) = 0;
  virtual void GetUinSetInHandupViewList(std::set<QString>& keys) = 0;
  virtual bool IsStudentInList(const QString& key) = 0;
  // Without `force` a user shown muted stays.
  virtual void RemoveHandsupVideoRender(const QString& key, bool force, bool forTeacher, const QString& reason) = 0;
  // Takes a remote user's camera frame and places it.
  virtual void ShowCameraView(quint64 uin, QWidget* frame) = 0;
  virtual void AddHandsupWhenHasVideoOrAudioOrInvite(const QString& key, const Details& details, bool withRender,
                                                     bool isSelf, bool invited, bool show) = 0;

 protected:
  ~IUIHandsUpV2VideoListWinController() = default;
};
