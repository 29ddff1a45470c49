#include "compute/vqn/base/log.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "compute/vqn/base/debug_utils.h"

namespace vqn {
namespace {

constexpr size_t kLineBytes = 10240;
constexpr size_t kForwardBytes = 640;

VqnLogFunc g_log_func = nullptr;
VqnLogFuncSimple g_log_func_simple = nullptr;
VqnLogFuncV2 g_log_func_v2 = nullptr;
VqnLogTransport g_log_transport = nullptr;

const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

}  // namespace

std::mutex& g_log_mutex() {
  static std::mutex mutex;
  return mutex;
}

void VqnLogImpl(const char* tag, const char* format, int32_t level, const char* file, const char* function,
                int32_t line, ...) {
  const char* file_name = BaseName(file ? file : "");
  char time_text[32];
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(time_text, sizeof time_text, "%Y-%m-%d %H:%M:%S", &utc);
  std::string thread = GetThreadIdText();

  // The message is formatted on its own and then joined as text, so a '%' in a tag or a name is never a directive.
  char message[kLineBytes];
  va_list args;
  va_start(args, line);
  va_list kept;
  va_copy(kept, args);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);

  std::string position = std::string(file_name) + ":" + std::to_string(line);
  std::lock_guard lock(g_log_mutex());
  std::string text;
  if (g_log_func_v2) {
    text = std::string(tag) + "|" + position + "|" + function + "|" + message;
  } else {
    text = std::string(time_text) + "|" + thread + "|" + tag + "|" + position + "|" + function + "|" + message;
  }
  if (text.size() > kLineBytes - 3) text.resize(kLineBytes - 3);
  text += "\r\n";
  if (g_log_func_v2) {
    g_log_func_v2(level, time_text, thread.c_str(), text.c_str());
  } else if (g_log_func) {
    g_log_func(level, "VQN", text.c_str(), kept);
  } else if (g_log_func_simple) {
    g_log_func_simple(level, text.c_str());
  } else {
    std::fputs(text.c_str(), stdout);
  }
  va_end(kept);
}

void VqnLogText(const char* tag, int32_t level, const char* file, int32_t line, const char* text) {
  VqnLogImpl(tag, "%s", level, file, "", line, text);
}

}  // namespace vqn

using vqn::g_log_mutex;

extern "C" {

int MISTRA_VqnSetLogFunc(VqnLogFunc func) {
  std::lock_guard lock(g_log_mutex());
  vqn::g_log_func = func;
  return 0;
}

int MISTRA_VqnSetLogFuncSimple(VqnLogFuncSimple func) {
  std::lock_guard lock(g_log_mutex());
  vqn::g_log_func_simple = func;
  return 0;
}

int MISTRA_VqnSetLogFuncV2(VqnLogFuncV2 func) {
  std::lock_guard lock(g_log_mutex());
  vqn::g_log_func_v2 = func;
  return 0;
}

VqnLogFunc MISTRA_VqnGetLogFunc() { return vqn::g_log_func; }
VqnLogFuncSimple MISTRA_VqnGetLogFuncSimple() { return vqn::g_log_func_simple; }

int MISTRA_ORVANE_SetLogTransportEx(VqnLogTransport transport) {
  vqn::g_log_transport = transport;
  return 0;
}

void MISTRA_vqn_log_write(const char* file, int32_t line, int32_t level, int32_t, const char* format, ...) {
  if (level > 4 || !file || !format || !vqn::g_log_transport) return;
  char prefix[vqn::kForwardBytes];
  std::snprintf(prefix, sizeof prefix, "%s|%d|", vqn::BaseName(file), line);
  char body[vqn::kForwardBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(body, sizeof body, format, args);
  va_end(args);

  // The third bar-separated token is the tag; runs of bars count as one separator.
  const char* p = body;
  const char* tag_start = nullptr;
  size_t tag_length = 0;
  for (int token = 0; token < 3; ++token) {
    while (*p == '|') ++p;
    if (!*p) return;
    const char* start = p;
    while (*p && *p != '|') ++p;
    if (token == 2) {
      tag_start = start;
      tag_length = static_cast<size_t>(p - start);
    }
  }
  std::string tag(tag_start, tag_length);
  if (tag == "vqncommon" || tag == "vqn.VqnKeyValueReport" || tag == "vqn.VqnHandleMonitor") return;
  if (*p == '|') ++p;
  std::string message(p, std::min<size_t>(std::strlen(p), vqn::kForwardBytes - 1));
  if (message.find('\n') == std::string::npos) message += '\n';
  vqn::g_log_transport(level, prefix, message.c_str());
}
}
