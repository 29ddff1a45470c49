#pragma once

#include <QList>
#include <QString>

#include "lite/framework/edubase/base/function.h"

class IHandsUpV2CoreController {
 public:
  struct stuHandupDetials {
    QString uin;
    QString name;
    QString iconUrl;
    bool inviteFlag = false;
    bool secondFlag = false;
    qint32 value32 = 0;
    qint64 value64 = 0;
  };
  // May be empty.
  using Completion = CZuzFunction<void(int)>;

  virtual void TeacherInviteUserHandsUp(const QList<stuHandupDetials>& students, bool inviteFlag, Completion done) = 0;
  virtual void TeacherAgreeUserHandsUp(const QList<stuHandupDetials>& students, bool inviteFlag, Completion done) = 0;
  virtual void TeacherLetStudentDown(const QList<QString>& uins, Completion done) = 0;

 protected:
  ~IHandsUpV2CoreController() = default;
};
