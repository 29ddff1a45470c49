#pragma once

#include <json/forwards.h>

#include "rtc/mistra_base/config/environment_config.h"

namespace mistra {

// The environment's built-in endpoints with the deployment settings laid over them.
EnvironmentConfig::Endpoints DeployedEndpoints(EnvironmentConfig::EnvType type);

// Takes what the JSON of a custom environment names with a value of the right kind.
void ApplyEndpoints(const Json::Value& document, EnvironmentConfig::Endpoints& endpoints);

}  // namespace mistra
