#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
