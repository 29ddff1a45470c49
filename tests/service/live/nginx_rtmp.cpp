/*
 * Runs a private nginx as an RTMP server and learns from its log what has happened on it. The
 * constructor picks a port, writes a configuration for it, launches nginx and keeps the child only
 * once the port accepts connections. Folder and port are settled by then and the later calls build
 * on them: Url names the port, and WaitFor polls the error.log that the configuration names.
 */
#include "tests/service/live/nginx_rtmp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace service {
namespace {

constexpr const char* kModule = "/usr/lib/nginx/modules/ngx_rtmp_module.so";
constexpr int kAttempts = 5;

// A loopback port that nothing listens on now.
uint16_t UnusedPort() {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  // The port is left at 0, so the kernel picks a free one and getsockname reads it back. After the
  // close another process may bind it, hence the retries in the constructor.
  bind(probe, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  close(probe);
  return ntohs(address.sin_port);
}

bool Accepts(uint16_t port) {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

void WriteConfig(const std::filesystem::path& folder, uint16_t port) {
  std::ofstream config(folder / "nginx.conf");
  // With daemon and master_process off, the launched process is the server itself, so IsRunning
  // tells whether nginx lives. The info level is needed for the play and publish lines that
  // WaitFor looks for.
  config << "load_module " << kModule << ";\n"
         << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "error_log " << (folder / "error.log").string() << " info;\n"
         << "pid " << (folder / "nginx.pid").string() << ";\n"
         << "events { worker_connections 256; }\n"
         << "rtmp {\n  server {\n    listen 127.0.0.1:" << port << ";\n    max_streams 256;\n"
         << "    application live { live on; record off; }\n  }\n}\n";
}

}  // namespace

NginxRtmp::NginxRtmp(LocalService& service) : folder_(std::filesystem::absolute(service.folder() / "nginx")) {
  const std::filesystem::path& folder = folder_;
  std::filesystem::create_directories(folder / "logs");
  for (int attempt = 0; attempt < kAttempts && !nginx_; ++attempt) {
    port_ = UnusedPort();
    WriteConfig(folder, port_);
    auto nginx = std::make_unique<test_support::ChildProcess>(test_support::Command{
        "nginx", "-e", (folder / "error.log").string(), "-p", folder.string(), "-c", (folder / "nginx.conf").string()});
    // Another process may have taken the port meanwhile; nginx then ends at once.
    if (test_support::WaitFor([&] { return Accepts(port_) || !nginx->IsRunning(); }) && nginx->IsRunning()) {
      // IsRunning is asked again because the wait also ends when nginx exits, and the process that
      // took the port may be the one that answered Accepts.
      nginx_ = std::move(nginx);
    }
  }
  if (!nginx_) throw std::runtime_error("nginx did not start; see " + (folder / "error.log").string());
}

NginxRtmp::~NginxRtmp() = default;

bool NginxRtmp::WaitFor(const std::string& log_text) const {
  return test_support::WaitFor([&] {
    // The log is read afresh from its start on each poll, so an event logged before the call
    // counts as well.
    std::ifstream log(folder_ / "error.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    return text.find(log_text) != std::string::npos;
  });
}

std::string NginxRtmp::Url(const std::string& stream) const {
  return "rtmp://127.0.0.1:" + std::to_string(port_) + "/live/" + stream;
}

}  // namespace service
