#pragma once

#include <QString>
#include <QWidget>
#include <set>

#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/framework/edubase/base/uid.h"

// The floating list of the users on stage, keyed as the hands-up controller keys them: the decimal uin for whoever has
// the teacher right, the uin's MD5 text for everybody else. Main thread.
class IUIHandsUpV2VideoListWinController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Share/HandsupV2/UI/HandsUpV2VideoListWin.ui";
  using Details = IHandsUpV2CoreController::stuHandupDetials;

  // Adds the user or brings the item up to date. `render`, which may be null, is the user's camera frame; it is placed
  // when `videoOn`. With `audioOn` the user counts as heard when `hasAudio`, or when audio came before the item.
  virtual void AddHandsupWhenHasVideoOrAudioOrInvite(const QString& key, const Details& details, QWidget* render,
                                                     bool hasAudio, bool videoOn, bool audioOn) = 0;
  // Takes a remote user's camera frame; it waits for the user's item when there is none yet.
  virtual void ShowCameraView(const CZuzUID& user, QWidget* render) = 0;
  // Without `force` a user shown muted stays. A non-empty toast is shown once the user is gone.
  virtual void RemoveHandsupVideoRender(const QString& key, bool force, bool unused, const QString& toast) = 0;
  // `level` from 10 to 100.
  virtual void UpdateRemortMicPeekLevel(const CZuzUID& user, int level) = 0;
  // The 1-based place of the user's item in the list; -1 when not listed.
  virtual int TeaGetVideoIndexForListWindow(quint64 uin) = 0;
  virtual bool IsStudentInList(const QString& key) = 0;
  // False when the user is not listed.
  virtual bool GetHandDetailInViewByUin(const QString& key, Details& details) = 0;
  virtual void GetUinSetInHandupViewList(std::set<QString>& keys) = 0;

 protected:
  ~IUIHandsUpV2VideoListWinController() = default;
};
