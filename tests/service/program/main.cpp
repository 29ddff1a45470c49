/*
 * Runs the service as a process: starts the features on the given folder, prints accounts and
 * settings, then sleeps until a stop signal arrives.
 */
#include <csignal>
#include <iostream>

#include "tests/service/local_service.h"
#include "tests/service/program/all_features.h"

namespace {

constexpr char kUsage[] = R"(Usage: classroom-service FOLDER
Plays the clients' servers on loopback until it is interrupted. Once it serves, it lists the accounts and, last, prints
the CLASSROOM_SETTINGS line that points a client at it.
)";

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
  service::UseAllFeatures(service);
  for (const auto& account : service.directory().accounts) {
    std::cout << "account " << account.login << ", password " << account.password << '\n';
  }
  // endl flushes, so a program reading through a pipe gets the line before this one blocks.
  std::cout << "CLASSROOM_SETTINGS=" << service.settings_file().string() << std::endl;

  int received = 0;
  // sigwait gives 0 on success, which becomes the exit status.
  return sigwait(&stop, &received);
}
