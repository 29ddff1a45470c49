#pragma once

#include <QStringList>

namespace platform::browser {

struct EngineOptions {
  QStringList switches;  // "name" or "name=value", without dashes.
  // Started for the engine's sub-processes; it must pass them to RunHelperProcess. Empty for the engine's own program.
  QString helper_program;
};

bool IsEngineInstalled();

// Adds the deployment's proxy, hosts and trusted keys. Only the first call counts, and the first profile makes one.
void ConfigureEngine(const EngineOptions& options = {});

// Replaces this process by the engine's helper program. Returns only on failure, with an exit code.
int RunHelperProcess(char** argv);

}  // namespace platform::browser
