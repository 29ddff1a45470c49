#pragma once

// The checks, traces and log calls that nearly every source file uses.

#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/edudebug/trace.h"
