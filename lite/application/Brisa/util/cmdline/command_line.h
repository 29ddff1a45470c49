#pragma once

#include <QString>

#include "lite/framework/edubase/base/runtime.h"

namespace Zuz::VykZuzProto {

// True when the command has been handed on, so that this process must end.
bool DealCommandLineWhenStarted(AppRunType runType, const QString& command);

// Empty when the command line lacks the key.
QString GetCmdValue(const QString& key);
int GetCommandLineSpecifyCloudType();
bool IsNoUIModeForFakeLive();
bool IsNoLogicModeForPressureTest();
bool DealOpenCourseCmd(const QString& command, quint32 tag);

}  // namespace Zuz::VykZuzProto
