#pragma once

#include "tests/service/local_service.h"

namespace service {

// Everything that a client needs to hold a class.
void UseAllFeatures(LocalService& service);

}  // namespace service
