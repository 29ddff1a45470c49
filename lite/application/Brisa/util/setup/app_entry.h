#pragma once

#include <QLocale>

#include "lite/framework/edubase/base/application_host.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/runtime.h"

// The whole life of the client. Returns the process's exit code: -1 without a host or beside another lite edition,
// 2002 beside a client that has only just started, else 0 or the event loop's result.
int AppMainEntry(BaseLib::ICoreApplicationHost* host, AppRunType runType, bool lite, int argc, char** argv,
                 ZUZ_PLATFORM_TYPE platform);

// The language is chosen at start-up only, so this gives false.
bool ChangeLocale(QLocale::Language language);
