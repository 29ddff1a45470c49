#pragma once

#include <string>

// The tensor dump folder and the tagged time records of debugging.
namespace vqn {

void VqnSetDumpPath(const std::string& path);
std::string VqnGetDumpPath();
void RecordStartTimeWithTAG(const std::string& tag);
void RecordEndTimeWithTAG(const std::string& tag);
// Average microseconds between the starts and ends of a tag, or -1 without a pair.
float GetAVGTimeByTag(const std::string& tag);
void PrintTimeInRecord();

}  // namespace vqn
