#pragma once

// All of BaseLib::PlatformUtil.
#include "lite/framework/edubase/platform/permissions.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/platform/shared_files.h"
#include "lite/framework/edubase/platform/system_events.h"
#include "lite/framework/edubase/platform/url_secrets.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/platform/windows_only.h"
