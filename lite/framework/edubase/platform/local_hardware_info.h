#pragma once

#include <QMap>
#include <QString>
#include <cstdint>
#include <optional>

// The texts of the teacher's system-information panel, read afresh at every call.
class CLocalHardwareInfo {
 public:
  static QString GetCPUName();
  // The operating system's name, not the computer's model.
  static QString GetComputerProductName();
  static QString GetMemoryInfo();

  // An HTML fragment that names the heavy applications now running and comments on the number of processes.
  static QString GetProcressSuggset();
  // The same for the given resident bytes by process name.
  static QString GetProcressSuggset(const QMap<QString, uint64_t>& processes);

  // There is no registry: always empty.
  static QString QueryLocalMachineRegeditKey(const QString& path, const QString& name);
};

struct ProcressInfo {
  uint64_t memoryBytes = 0;
  uint64_t processId = 0;
  QString name;
};

// The first record whose name begins with `name` in lower case, if that record uses 30 MiB or more.
std::optional<ProcressInfo> isFindProcressAndRetIndex(const QMap<QString, ProcressInfo>& processes,
                                                      const QString& name);

// Pairs of a mobile device's model identifier and its marketing name.
extern const char* const IOS_TYPE_ARRARY[224];
