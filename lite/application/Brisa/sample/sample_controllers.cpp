#include "lite/application/Brisa/sample/sample_controllers.h"

// Registers the two sample UI controllers, each with its interface.
ZUZ_REGISTER_CONTROLLER(CUISampleController, IUISampleController);
ZUZ_REGISTER_CONTROLLER(CUISampleWinController, IUISampleWinController);
