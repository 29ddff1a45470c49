#include <csignal>
#include <iostream>

#include "tests/service/accounts/accounts.h"
#include "tests/service/accounts/courses.h"
#include "tests/service/delivery/object_storage.h"
#include "tests/service/delivery/plugins.h"
#include "tests/service/delivery/reliable_pushes.h"
#include "tests/service/delivery/server_clock.h"
#include "tests/service/local_service.h"
#include "tests/service/messaging/messenger.h"
#include "tests/service/reports/reports.h"
#include "tests/service/requests/classes.h"
#include "tests/service/requests/configuration.h"
#include "tests/service/requests/files.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/sdk_base/sdk_base_services.h"
#include "tests/service/sdk_cloud/cloud_mixer.h"
#include "tests/service/sdk_cloud/completion_reports.h"
#include "tests/service/sdk_cloud/speed_test_nodes.h"
#include "tests/service/web/login_pages.h"
#include "tests/service/web/tiny_channel.h"

#include "tests/service/program/all_features.h"

namespace {

constexpr char kUsage[] = R"(Usage: classroom-service FOLDER
Plays the clients' servers on loopback until it is interrupted. Once it serves, it lists the accounts and, last, prints
the CLASSROOM_SETTINGS line that points a client at it.
)";

void UseAllFeatures(service::LocalService& service) {
  // One line for each area.
  service.Use<service::Reports>();
  service.Use<service::Messenger>();
  service.Use<service::Accounts>();
  service.Use<service::Courses>();
  service.Use<service::ObjectStorage>();
  service.Use<service::Plugins>();
  service.Use<service::ReliablePushes>();
  service.Use<service::ServerClock>();
  service.Use<service::CloudMixer>();
  service.Use<service::CompletionReports>();
  service.Use<service::SpeedTestNodes>();
  service.Use<service::Configuration>();
  service.Use<service::Classes>();
  service.Use<service::Files>();
  service.Use<service::Rooms>();
  service.Use<service::SdkBaseServices>();
  service.Use<service::LoginPages>();
  service.Use<service::TinyChannel>();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::cerr << kUsage;
    return 2;
  }

  // Blocked before any thread starts, so that only the wait below receives them.
  sigset_t stop;
  sigemptyset(&stop);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, signal);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  service::LocalService service(argv[1]);
  UseAllFeatures(service);
  for (const auto& account : service.directory().accounts) {
    std::cout << "account " << account.login << ", password " << account.password << '\n';
  }
  std::cout << "CLASSROOM_SETTINGS=" << service.settings_file().string() << std::endl;

  int received = 0;
  return sigwait(&stop, &received);
}
