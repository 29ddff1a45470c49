#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// Small text and file functions shared by the parsers, and the switches of the performance dump.
namespace vqn {

// 0 off, 1 net run times, 2 net and layer times.
void EnablePerfDump(int32_t mode);
int32_t IsEnablePerfDump();
void SetPerfDumpDir(const std::string& folder);
std::string GetPerfDumpDir();
void SetPerfCount(int32_t count);
int32_t GetPerfCount();

int ConfirmDir(const std::string& folder);
// The text after the last "." of the whole path; empty without one.
std::string GetFileExtName(const std::string& path);
int LoadFileToString(const std::string& path, std::string& text);
int Stream2String(std::istream& in, std::string& text);
// Appends the non-empty tokens between any of the separator characters.
void SplitString(const std::string& text, const std::string& separators, std::vector<std::string>& tokens);
bool IsFileExist(const std::string& path);
std::string GetDateString(const std::string& format);
// The last path component; the whole path when it has no separator or ends with one.
std::string GetFileName(const std::string& path);
std::string GetFileCatalog(const std::string& path);
std::string FileNameWithoutExt(const std::string& name);
bool IsFileExsit(const std::string& path);
int32_t VqnGetDataTypeSize(int32_t type);
bool CreateDir(const std::string& path);
// The hardware-check tool is not part of this system and is never run.
int ExcuteCmd(const std::string& command, uint64_t limit, std::string& output);

}  // namespace vqn
