/*
 * Runs the client against a local service that offers an upgrade package and checks what becomes
 * of that package. The fixture publishes generated bytes as an installer, keeps a reference copy
 * and registers a shell script as the desktop's handler for Debian packages, so a handover shows
 * as a copy in the client's home. The tests cover a click on the install button, a kill followed
 * by a new start, and the closing of a forced offer.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <random>

#include "tests/e2e/driver/client.h"
#include "tests/service/core/directory.h"
#include "tests/service/program/all_features.h"
#include "tests/service/requests/upgrades.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using e2e::Client;
using test_support::WaitFor;

// The upgrade window comes to the front; its install button is the only accent colour there.
constexpr const char* kUpgradeWindow = Client::kFrontWindow;
// The offers are for one above this, 50210, and the forced range ends exactly on it.
constexpr unsigned kRunningProto = 50209;
constexpr e2e::Point kInstallButton{-91, -43};

// Starts with the archive signature and the "debian-binary" member, then fills up to `size` with
// noise. The fixed seed gives the same bytes on each run; a `size` below the header's length
// returns the header alone.
std::string DebianPackage(size_t size) {
  std::string bytes = "!<arch>\ndebian-binary   1700000000  0     0     100644  4         `\n2.0\n";
  std::mt19937 random(11);
  while (bytes.size() < size) bytes.push_back(char(random()));
  return bytes;
}

// md5sum prints 32 hex digits before the file name.
std::string Md5Sum(const fs::path& file) { return test_support::OutputOf({"md5sum", file}).substr(0, 32); }

class Upgrade : public testing::Test {
 protected:
  Upgrade() {
    service::UseAllFeatures(service_);
    // The temporary stream closes at the end of this statement, so the file is complete when
    // `Md5Sum` reads it below.
    std::ofstream(reference_, std::ios::binary) << bytes_;
    Json::Value information;
    information["package"] = service::Upgrades::Package(kRunningProto + 1, url_, "4.0.4.1", Md5Sum(reference_));
    auto& upgrades = service_.Use<service::Upgrades>();
    upgrades.SetOffer(false, information);
    upgrades.SetOffer(true, information);
    // The desktop's handler for packages keeps a copy of what it is given.
    const fs::path handler = client_.home() / "open-package.sh";
    std::ofstream(handler) << "#!/bin/sh\ncp \"$1\" '" << opened_.string() << "'\n";
    // The desktop entry's Exec line names the script itself, so it needs the execute bit.
    fs::permissions(handler, fs::perms::owner_all);
    // An ofstream does not create missing directories.
    fs::create_directories(client_.home() / ".local/share/applications");
    fs::create_directories(client_.home() / ".config");
    std::ofstream(client_.home() / ".local/share/applications/quillon-test-packages.desktop")
        << "[Desktop Entry]\nType=Application\nName=Packages\nExec=" << handler.string()
        << " %f\nMimeType=application/vnd.debian.binary-package;\n";
    std::ofstream(client_.home() / ".config/mimeapps.list")
        << "[Default Applications]\napplication/vnd.debian.binary-package=quillon-test-packages.desktop\n";
  }

  // Comparing digests, not just existence, keeps a caller waiting while the handler's copy is
  // still partly written.
  bool OpenedTheOffer() const { return fs::exists(opened_) && Md5Sum(opened_) == Md5Sum(reference_); }

  service::TestService service_;
  Client client_;
  const std::string bytes_ = DebianPackage(2 * 1024 * 1024);
  // Members are initialised in the order of declaration: this needs `service_` and `bytes_` above
  // it, as `opened_` needs `client_`.
  const std::string url_ = service_.Use<service::Upgrades>().AddInstaller("download.test", "tessel.deb", bytes_);
  const fs::path reference_ = test_support::Home() / "reference.deb";
  const fs::path opened_ = client_.home() / "opened.deb";
};

// After a login the first page asks on its own; the package comes down silently and the window offers it.
TEST_F(Upgrade, AVerifiedOfferReachesThePackageHandlerByClick) {
  client_.Start();
  client_.LogIn(service::Directory::kTeacher);
  client_.AwaitColour(kUpgradeWindow, kInstallButton, e2e::kAccentColour);
  client_.Screenshot("upgrade-offer");
  client_.Click(kUpgradeWindow, kInstallButton);
  ASSERT_TRUE(WaitFor([&] { return OpenedTheOffer(); }));
  EXPECT_EQ(client_.process().Wait(), 0);
}

TEST_F(Upgrade, AVerifiedOfferReachesThePackageHandlerAtTheNextStart) {
  client_.Start();
  client_.LogIn(service::Directory::kTeacher);
  client_.AwaitColour(kUpgradeWindow, kInstallButton, e2e::kAccentColour);
  // SIGKILL cannot be caught, so the client gets no chance to hand the package over on its way
  // out. The check that no copy exists yet ties the later one to the second start.
  client_.process().Signal(SIGKILL);
  (void)client_.process().Wait();
  EXPECT_FALSE(fs::exists(opened_));

  // The next start hands the waiting package over and gives way to it, before any window.
  client_.Start();
  ASSERT_TRUE(WaitFor([&] { return OpenedTheOffer(); }));
  EXPECT_EQ(client_.process().Wait(), 0);
  EXPECT_FALSE(client_.HasWindow(Client::kFirstPage));
}

TEST_F(Upgrade, AForcedUpgradeThatIsClosedEndsTheClient) {
  Json::Value information;
  information["package"] = service::Upgrades::Package(kRunningProto + 1, url_, "4.0.4.1", Md5Sum(reference_));
  // The range includes the running 50209, which is what makes this offer forced.
  information["package"]["forceupgradeprotoverrange"] = "[50000,50209]";
  service_.Use<service::Upgrades>().SetOffer(true, information);
  client_.Start();
  client_.LogIn(service::Directory::kTeacher);
  // Forced, so shown at once with its download button where the install button would be.
  client_.AwaitColour(kUpgradeWindow, kInstallButton, e2e::kAccentColour);
  client_.Screenshot("upgrade-forced");
  constexpr e2e::Point kCloseButton{-22, 16};
  client_.Click(kUpgradeWindow, kCloseButton);
  EXPECT_EQ(client_.process().Wait(), 0);
  EXPECT_FALSE(fs::exists(opened_));
}

}  // namespace
