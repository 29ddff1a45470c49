#pragma once

#include <cstdint>

#include "compute/vqn/report/tallyx_context.h"

// The usage reporter's C API, through which contexts and engines drive their report context.
extern "C" {
typedef void (*TallyxLogFunc)(int level, const char* text);

int MISTRA_TallyxInit(const char* url, const char* table, const char* key, tallyx::TallyxContext** context);
int MISTRA_TallyxUninit(tallyx::TallyxContext* context);
int MISTRA_TallyxSetLogFunc(TallyxLogFunc func);
int MISTRA_TallyxSetCustomHttp(tallyx::TallyxContext* context, tallyx::CustomHttpFunc func);
int MISTRA_TallyxGenReportData(tallyx::TallyxContext* context, int64_t* id);
int MISTRA_TallyxAddReportItm(tallyx::TallyxContext* context, int64_t id, const char* key, const char* value);
int MISTRA_TallyxDoReport(tallyx::TallyxContext* context, int64_t id);
}

namespace tallyx {
// One log line of the reporter, through the installed function or to standard output.
void SirelogImpl(const char* tag, const char* file, int level, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
}  // namespace tallyx
