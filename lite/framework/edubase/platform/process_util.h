#pragma once

#include <QString>
#include <cstdint>

// Hardware threads.
int GetNumberOfProcessors();

// The machine, this process and its bundle.
namespace BaseLib::PlatformUtil {

// In bytes. Total is the installed memory, and used is what is not available. False leaves the outputs as they are.
bool QueryComputerMemoryState(uint64_t& total, uint64_t& available);
bool GetComputerMemoryInfo(uint64_t& total, uint64_t& used, uint64_t& free);

// The busy share of all processors since the previous call, or since boot at the first. 0 on failure. Any thread.
int GetCurrentCPUUsagePrencent();
bool IsCurrentCPUArchARM();
// EAX, EBX, ECX and EDX of the identification instruction's leaf.
void CpuId(int registers[4], int leaf);

int GetCurrentProcessId();
int GetCurrentProcess();
int GetLastError();
// Milliseconds of the wall clock, so it jumps when the clock is set.
uint64_t GetTickCount();

// The folder of the executable; empty for any other module. These two need no application object.
QString GetModuleFileNameW(void* module);
QString GetResPath();
// The marker file that switches developer features on.
QString GetDebugKeyPath();
QString GetInstallerSuffix();
QString GetExecSuffix();
QString URLLocalResPreSuffix();

QString GetEnvironmentVariableQ(const QString& name);
// Turns every ';' into ':'. "PATH" loses its empty entries, which would stand for the working directory.
bool SetEnvironmentVariableQ(const QString& name, const QString& value);

// Starts this program again, detached, with `command` as its one argument. Always 0.
int RunCmd(const QString& command, unsigned short unusedTimeout = 0, const QString& unused = {});

// Ends this bundle's browser helpers whose client is gone, unless a second instance of the application runs.
void ForceKillCefHelperProcess(const QString& applicationName);

}  // namespace BaseLib::PlatformUtil
