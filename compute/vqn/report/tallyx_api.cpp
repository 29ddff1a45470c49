#include "compute/vqn/report/tallyx_api.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>
#include <thread>

namespace {

// Set at start-up and read by every report thread.
std::atomic<TallyxLogFunc> g_tallyx_log_func{nullptr};

#define API_LOG(...) tallyx::SirelogImpl("tallyx", "tallyx", 3, __LINE__, __VA_ARGS__)

}  // namespace

namespace tallyx {

void SirelogImpl(const char* tag, const char* file, int level, int line, const char* format, ...) {
  char date[64];
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y\n", &utc);
  char message[10240];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  char thread[32];
  std::snprintf(thread, sizeof thread, "0x%llx", static_cast<unsigned long long>(pthread_self()));
  std::string text =
      std::string(date) + "|" + tag + "|" + thread + "|" + file + ":" + std::to_string(line) + "||" + message + "\r\n";
  if (text.size() > 10239) text.resize(10239);
  if (TallyxLogFunc func = g_tallyx_log_func)
    func(level, text.c_str());
  else
    std::printf("%s\n", text.c_str());
}

}  // namespace tallyx

extern "C" {

int MISTRA_TallyxInit(const char* url, const char* table, const char* key, tallyx::TallyxContext** context) {
  if (!context) return 2;
  auto* created = new (std::nothrow) tallyx::TallyxContext();
  if (!created) return 1;
  int ret = created->Initialize(url ? url : "", table ? table : "", key ? key : "");
  if (ret != 0) {
    API_LOG("inititalize the context failed, ret:%d", ret);
    delete created;
    return ret;
  }
  *context = created;
  return 0;
}

int MISTRA_TallyxUninit(tallyx::TallyxContext* context) {
  if (!context) return 0;
  int ret = context->Uninitialize();
  if (ret != 0) API_LOG("uninit the context failed, ret:%d", ret);
  delete context;
  return 0;
}

int MISTRA_TallyxSetLogFunc(TallyxLogFunc func) {
  g_tallyx_log_func = func;
  return 0;
}

int MISTRA_TallyxSetCustomHttp(tallyx::TallyxContext* context, tallyx::CustomHttpFunc func) {
  if (context) context->SetCustomHttpFunc(func);
  return 0;
}

int MISTRA_TallyxGenReportData(tallyx::TallyxContext* context, int64_t* id) {
  if (!context || !id) return 1;
  int ret = context->GenReportData(*id);
  if (ret != 0) {
    *id = -1;
    API_LOG("gen data failed, ret:%d", ret);
  }
  return ret;
}

int MISTRA_TallyxAddReportItm(tallyx::TallyxContext* context, int64_t id, const char* key, const char* value) {
  if (!context) return 1;
  return context->AddReportItm(id, key ? key : "", value ? value : "");
}

int MISTRA_TallyxDoReport(tallyx::TallyxContext* context, int64_t id) {
  if (!context) return 1;
  return context->DoReport(id);
}
}
