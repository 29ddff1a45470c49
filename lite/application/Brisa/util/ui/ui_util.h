#pragma once

// All of Zuz::UIUtil. Main thread, except for ShowToast.
#include "lite/application/Brisa/util/tips/bubble_tips.h"
#include "lite/application/Brisa/util/ui/behaviours/auto_show.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/behaviours/dragging.h"
#include "lite/application/Brisa/util/ui/behaviours/hollow_out.h"
#include "lite/application/Brisa/util/ui/client_info.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/animation.h"
#include "lite/application/Brisa/util/ui/widgets/drawing.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/application/Brisa/util/ui/widgets/text.h"
