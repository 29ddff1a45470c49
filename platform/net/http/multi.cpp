#include "platform/net/http/multi.h"

#include <openssl/crypto.h>
#include <sys/timerfd.h>

namespace platform::net::http {
namespace {

// Transfers may still be under way on their threads while the process ends, so OpenSSL must not free its locks and
// tables at exit. This holds only when it runs before anything else starts OpenSSL, hence at load.
[[maybe_unused]] const int kKeepsOpenSslAtExit = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);

CURLM* NewPool() {
  [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  return curl_multi_init();
}

}  // namespace

Multi::Multi(task::Task after_work)
    : after_work_(std::move(after_work)),
      timer_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)),
      timer_watcher_(timer_.get(), {.read = true},
                     [this](task::Readiness) {
                       SetTimer(-1);
                       Work(CURL_SOCKET_TIMEOUT, {});
                     }),
      handle_(NewPool()) {
  const curl_socket_callback on_socket = [](CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<Multi*>(self)->Watch(socket, what);
    return 0;
  };
  const curl_multi_timer_callback on_timer = [](CURLM*, long milliseconds, void* self) {
    static_cast<Multi*>(self)->SetTimer(milliseconds);
    return 0;
  };
  curl_multi_setopt(handle_, CURLMOPT_SOCKETFUNCTION, on_socket);
  curl_multi_setopt(handle_, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(handle_, CURLMOPT_TIMERFUNCTION, on_timer);
  curl_multi_setopt(handle_, CURLMOPT_TIMERDATA, this);
}

Multi::~Multi() {
  watchers_.clear();
  curl_multi_cleanup(handle_);
}

std::map<CURL*, CURLcode> Multi::TakeEnded() {
  std::map<CURL*, CURLcode> ended;
  int left;
  while (const CURLMsg* message = curl_multi_info_read(handle_, &left)) {
    if (message->msg == CURLMSG_DONE) ended[message->easy_handle] = message->data.result;
  }
  return ended;
}

void Multi::Watch(curl_socket_t socket, int what) {
  watchers_.erase(socket);
  if (what == CURL_POLL_REMOVE || what == CURL_POLL_NONE) return;
  const task::Readiness wanted{.read = what != CURL_POLL_OUT, .write = what != CURL_POLL_IN};
  watchers_.try_emplace(socket, socket, wanted, [this, socket](task::Readiness ready) { Work(socket, ready); });
}

// A negative time stops it. Setting a timer also forgets that it has fired.
void Multi::SetTimer(long milliseconds) {
  itimerspec time{};
  // One nanosecond more, since zero would stop it.
  if (milliseconds >= 0) time.it_value = {milliseconds / 1000, milliseconds % 1000 * 1'000'000 + 1};
  timerfd_settime(timer_.get(), 0, &time, nullptr);
}

void Multi::Work(curl_socket_t socket, task::Readiness ready) {
  int running;
  const int events = (ready.read ? CURL_CSELECT_IN : 0) | (ready.write ? CURL_CSELECT_OUT : 0);
  curl_multi_socket_action(handle_, socket, events, &running);
  after_work_();
}

}  // namespace platform::net::http
