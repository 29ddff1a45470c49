/*
 * Runs the upgrade from the offer to the installer against a test service, a registered package
 * handler and the client's own window. An offer set on the service is fetched by CheckUpgrade, the
 * window downloads the package and checks its MD5, a record goes into the settings, and
 * TryUpgradeWhenStarted reads that record and has the file opened by the handler, which copies it
 * to opened_. The tests watch this chain through the window's pages and buttons, the stored record
 * and result, the traces and the copied file. Steps that finish later are polled with WaitFor.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVariantMap>
#include <fstream>
#include <random>

#include "lite/application/Brisa/module/upgradewnd/package_folder.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_config_test.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/base/json.h"
#include "tests/service/requests/upgrades.h"
#include "tests/support/display.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;
using namespace Zuz::UpgradeUtil;
using test_support::Home;
using test_support::OutputOf;
using test_support::WaitFor;

constexpr char kRecordKey[] = "ZuzUpgradeInfo_key";
constexpr char kResultKey[] = "ZuzUpgradeReport_key";
constexpr char kFinished[] = "【UpgradeFinish】";
constexpr char kHost[] = "download.test";

// An installer package as the package handler knows it: an ar archive that opens with "debian-binary".
std::string DebianPackage(size_t size, unsigned seed) {
  std::string bytes = "!<arch>\ndebian-binary   1700000000  0     0     100644  4         `\n2.0\n";
  // The generator is seeded, so the same size and seed give the same bytes again.
  std::mt19937 random(seed);
  while (bytes.size() < size) bytes.push_back(char(random()));
  return bytes;
}

// md5sum prints the 32 hexadecimal digits first and then the file name. An outside tool keeps the
// expected value independent of the client's own hashing.
std::string Md5Sum(const fs::path& file) { return OutputOf({"md5sum", file}).substr(0, 32); }

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Upgrade : public ClientTest {
 protected:
  Upgrade() {
    // The desktop's handler for packages: it keeps a copy of what it is given.
    const fs::path applications = Home() / ".local/share/applications";
    fs::create_directories(applications);
    const fs::path handler = Home() / "open-package.sh";
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // before it is made executable.
    std::ofstream(handler) << "#!/bin/sh\ncp \"$1\" '" << opened_.string() << "'\n";
    fs::permissions(handler, fs::perms::owner_all);
    std::ofstream(applications / "quillon-test-packages.desktop")
        << "[Desktop Entry]\nType=Application\nName=Packages\nExec=" << handler.string()
        << " %f\nMimeType=application/vnd.debian.binary-package;\n";
    OutputOf({"xdg-mime", "default", "quillon-test-packages.desktop", "application/vnd.debian.binary-package"});
    BaseLib::Base::RemoveConfig(kRecordKey, false);
    BaseLib::Base::RemoveConfig(kResultKey, false);
  }

  // The window ends with the global context, but only after a while; the next test must not find it.
  ~Upgrade() override {
    while (QWidget* window = Window()) delete window;
  }

  static unsigned Current() { return unsigned(Zuz::Core::Ver_GetProtoVer()); }

  static QVariantMap Record() {
    QVariantMap record;
    BaseLib::Base::GetConfig(kRecordKey, record, false);
    return record;
  }
  static std::optional<unsigned> StoredResult() {
    QVariantMap result;
    // An empty map counts as no result too, so a missing outcome is not mistaken for a code of 0.
    if (!BaseLib::Base::GetConfig(kResultKey, result, false) || result.isEmpty()) return std::nullopt;
    return result.value("ZuzUpgradeReport_installResult").toUInt();
  }

  // A package file in the package folder, and its MD5 as md5sum computes it.
  std::pair<QString, std::string> WritePackage(const std::string& bytes) {
    // The address is fixed, so a later call overwrites the file of an earlier one in the same
    // test.
    const QString path = FileNameFromUrl("https://download.test/installers/some.deb");
    fs::create_directories(fs::path(path.toStdString()).parent_path());
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    return {path, Md5Sum(path.toStdString())};
  }

  static QWidget* Window() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == "CT_IUIUpgradeWndController") return window;
    }
    return nullptr;
  }
  static QString Page() {
    QWidget* window = Window();
    auto* pages = window ? window->findChild<QStackedWidget*>("Zuz_Upgrade_Main_StackedWidget") : nullptr;
    // A missing or hidden window gives an empty name, which equals no page, so WaitFor can poll
    // this before the window appears.
    return pages && window->isVisible() ? pages->currentWidget()->objectName() : QString();
  }
  // Unlike Page(), this and Click() need the window to exist; conditions that test Page() first
  // rely on && to stop before ButtonRow().
  static QString ButtonRow() {
    auto* row = Window()->findChild<QStackedWidget*>("stackedButtonWidget");
    return row->currentWidget()->objectName();
  }
  static void Click(const char* name) { Window()->findChild<QPushButton*>(name)->click(); }

  // Offers the package to the student through the configuration CGI, as a check from the menu.
  void Offer(const std::string& url, const std::string& md5) {
    Json::Value information;
    information["package"] = service::Upgrades::Package(Current() + 1, url, "4.0.4.1", md5);
    upgrades_.SetOffer(false, information);
    // The trace count is taken before the check, so a second offer in one test waits for its own
    // trace and not for the earlier one.
    const int shown = Traced("【升级窗口】显示新版本");
    CheckUpgrade(Zuz::Core::GetGoloableController(), true, false);
    ASSERT_TRUE(WaitFor([&] { return Traced("【升级窗口】显示新版本") > shown; }));
  }

  // The desktop that the handler belongs to; the client's own windows stay off screen.
  test_support::Display desktop_;
  // Must follow desktop_, whose name it reads: members are built in the order they are declared
  // and destroyed in reverse, so this one ends before the display goes away.
  test_support::ScopedEnvironment display_{"DISPLAY", desktop_.name()};
  const fs::path opened_ = Home() / "opened.deb";
  service::Upgrades& upgrades_ = service_.Use<service::Upgrades>();
};

TEST_F(Upgrade, EachRecordAtStartGivesItsOutcomeAndOneReport) {
  const std::string good = DebianPackage(64 * 1024, 1);
  const auto [path, md5] = WritePackage(good);
  const unsigned cur = Current();
  struct Case {
    const char* what;
    QVariantMap record;
    bool startsInstaller;
    std::optional<unsigned> result;
    bool recordStays;
  };
  const auto record = [&](unsigned from, unsigned to, QString file, QString sum, bool user, bool force, bool runned) {
    return QVariantMap{{"ZuzUpgradeInfo_fromVer", from},       {"ZuzUpgradeInfo_toVer", to},
                       {"ZuzUpgradeInfo_installerPath", file}, {"ZuzUpgradeInfo_installerMd5", sum},
                       {"ZuzUpgradeInfo_userInstall", user},   {"ZuzUpgradeInfo_forceToUpgrade", force},
                       {"ZuzUpgradeInfo_isRunned", runned}};
  };
  const QString upper = QString::fromStdString(md5).toUpper();
  // Each row is one state of the record at start. Where isRunned is true, the running version
  // decides: equal to toVer is success, otherwise the record is contradicted. Where it is false, a
  // fromVer that is no longer the running version contradicts the record too, and a missing file
  // or a different MD5 has its own result. The upper-case sum passes although md5sum prints lower
  // case. The rows with a result lose their record, while a started installer keeps it.
  const Case cases[] = {
      {"incomplete", record(cur, 0, path, upper, false, false, false), false, kRecordIncomplete, false},
      {"the new version runs", record(cur - 1, cur, path, upper, false, false, true), false, kUpgradeSucceeded, false},
      {"ran, but another version runs", record(cur, cur + 1, path, upper, false, false, true), false,
       kRecordContradicted, false},
      {"updated by other means", record(cur - 1, cur + 1, path, upper, false, false, false), false, kRecordContradicted,
       false},
      {"missing installer", record(cur, cur + 1, path + ".gone", upper, false, false, false), false, kInstallerMissing,
       false},
      {"other MD5", record(cur, cur + 1, path, QString(32, '0'), false, false, false), false, kInstallerMd5Mismatch,
       false},
      {"verified, in upper case", record(cur, cur + 1, path, upper, false, false, false), true, std::nullopt, true},
  };
  for (const Case& c : cases) {
    // A case may have removed the package together with its record. Writing the same bytes again
    // keeps the MD5 in the later rows valid.
    if (!QFile::exists(path)) WritePackage(good);
    // Without this, a copy from an earlier case could pass for this one's.
    fs::remove(opened_);
    BaseLib::Base::SetConfig(kRecordKey, c.record, false);
    EXPECT_EQ(TryUpgradeWhenStarted(), c.startsInstaller) << c.what;
    EXPECT_EQ(StoredResult(), c.result) << c.what;
    EXPECT_EQ(!Record().isEmpty(), c.recordStays) << c.what;
    const int before = Traced(kFinished);
    // The second call must add nothing: an outcome is reported once, and a record still waiting
    // for its outcome is not reported at all.
    TryReportLastUpgrade(nullptr);
    TryReportLastUpgrade(nullptr);
    EXPECT_EQ(Traced(kFinished) - before, c.result ? 1 : 0) << c.what;
    if (c.startsInstaller) {
      // The handler copies in another process, so the file can exist before it is complete;
      // comparing the contents waits for the end.
      ASSERT_TRUE(WaitFor([&] { return fs::exists(opened_) && ReadAll(opened_) == good; })) << c.what;
      EXPECT_TRUE(Record().value("ZuzUpgradeInfo_isRunned").toBool());
    }
  }
}

TEST_F(Upgrade, AWaitingPackageStaysUnlessTheUserForcedOrAutomaticUpgradeIsOn) {
  const auto [path, md5] = WritePackage(DebianPackage(4096, 2));
  ChangeAutoUpgradeMode(false);
  // With automatic upgrade off and the last three flags false, the record waits: nothing starts
  // and nothing is removed. The second save differs only in its fifth argument, and that is enough
  // to start the installer.
  SaveUpgradePkgInfo(false, QString::fromStdString(md5), path, Current() + 1, false, false, false);
  EXPECT_FALSE(TryUpgradeWhenStarted());
  EXPECT_FALSE(Record().isEmpty());
  EXPECT_FALSE(fs::exists(opened_));
  SaveUpgradePkgInfo(false, QString::fromStdString(md5), path, Current() + 1, true, false, false);
  EXPECT_TRUE(TryUpgradeWhenStarted());
  EXPECT_TRUE(WaitFor([&] { return fs::exists(opened_); }));
  ChangeAutoUpgradeMode(true);
  EXPECT_TRUE(IsAutoUpgradeOn());
}

TEST_F(Upgrade, APackageThatNoHandlerTakesHasNotStarted) {
  {
    const auto [other, unused] = WritePackage(DebianPackage(4096, 3));
    // DISPLAY is empty for this block alone, so the package cannot be opened on the test's
    // desktop; the old value returns at the closing brace.
    const test_support::ScopedEnvironment noDesktop("DISPLAY", "");
    EXPECT_FALSE(TryManuallyUpgrade(other));
  }
  // The entry that the package type points to is gone now, so opening the package has nothing to
  // run.
  fs::remove(Home() / ".local/share/applications/quillon-test-packages.desktop");
  const auto [path, md5] = WritePackage(DebianPackage(4096, 3));
  SaveUpgradePkgInfo(false, QString::fromStdString(md5), path, Current() + 1, false, true, false);
  EXPECT_FALSE(TryUpgradeWhenStarted());
  EXPECT_EQ(StoredResult(), kInstallerStartFailed);
  // This holds for a record that is gone as well as for one whose flag is false, since a missing
  // key reads as false.
  EXPECT_FALSE(Record().value("ZuzUpgradeInfo_userInstall").toBool());
  EXPECT_FALSE(TryManuallyUpgrade(path));
}

TEST_F(Upgrade, PackagePathsComeFromTheAddress) {
  const QString folder = QString::fromStdString((Home() / "shared/instpack/").string());
  EXPECT_EQ(FileNameFromUrl("https://a.test/P.deb"), FileNameFromUrl("https://a.test/P.deb"));
  EXPECT_NE(FileNameFromUrl("https://a.test/P.deb"), FileNameFromUrl("https://a.test/p.deb"));
  EXPECT_EQ(FileNameFromUrl("x"), folder + "9dd4e461268c8034f5c8564e155c67a6.deb");
  QDir().mkpath(folder);
  CUIUpgradeWndController_DeleteDownloadPackageDir();
  EXPECT_FALSE(QDir(folder).exists());
  CUIUpgradeWndController_DeleteDownloadPackageDir();
}

TEST_F(Upgrade, AnOfferIsDownloadedVerifiedAndInstalledAtTheNextStart) {
  const std::string bytes = DebianPackage(3 * 1024 * 1024, 4);
  const std::string url = upgrades_.AddInstaller(kHost, "tessel_4.0.4.1.deb", bytes);
  const fs::path reference = Home() / "reference.deb";
  std::ofstream(reference, std::ios::binary) << bytes;
  Offer(url, Md5Sum(reference));
  ASSERT_TRUE(WaitFor([] { return Page() == "Zuz_Upgrade_Info_Widget"; }));
  EXPECT_EQ(ButtonRow(), "pageDownloadNow");
  Click("Zuz_Upgrade_DownloadNow_Btn");
  ASSERT_TRUE(WaitFor([] { return Page() == "Zuz_Upgrade_DownComplete_Widget"; }));
  const QVariantMap record = Record();
  const std::string saved = record.value("ZuzUpgradeInfo_installerPath").toString().toStdString();
  EXPECT_EQ(Md5Sum(saved), Md5Sum(reference));
  EXPECT_EQ(record.value("ZuzUpgradeInfo_installerMd5").toString().toStdString(), Md5Sum(reference));
  EXPECT_EQ(record.value("ZuzUpgradeInfo_toVer").toUInt(), Current() + 1);
  EXPECT_GE(Traced("【InstallerDownload】"), 2);

  // The same offer again finds the file and verifies it instead of downloading.
  Offer(url, Md5Sum(reference));
  ASSERT_TRUE(WaitFor([] { return Page() == "Zuz_Upgrade_Info_Widget" && ButtonRow() == "pageInstallNow"; }));
  // Still one request after two offers shows that the second one used the saved file.
  EXPECT_EQ(service_.http().Requests("*", "/installers/*").size(), 1u);

  // Called in the same process, this plays the part of the next start and works from the record
  // that the download left.
  EXPECT_TRUE(TryUpgradeWhenStarted());
  ASSERT_TRUE(WaitFor([&] { return fs::exists(opened_) && ReadAll(opened_) == bytes; }));
}

TEST_F(Upgrade, CorruptOrCutPackagesAreNeverRecorded) {
  const std::string bytes = DebianPackage(512 * 1024, 5);
  const std::string corrupt = upgrades_.AddInstaller(kHost, "corrupt.deb", bytes);
  // The bytes arrive whole, but the announced MD5 is the letter a thirty-two times, so
  // verification fails and the window goes back to the download button.
  Offer(corrupt, std::string(32, 'a'));
  ASSERT_TRUE(WaitFor([] { return Page() == "Zuz_Upgrade_Info_Widget"; }));
  Click("Zuz_Upgrade_DownloadNow_Btn");
  ASSERT_TRUE(WaitFor([] { return Page() == "Zuz_Upgrade_Info_Widget" && ButtonRow() == "pageDownloadNow"; }));
  EXPECT_TRUE(WaitFor([] { return !QFile::exists(FileNameFromUrl("https://download.test/installers/corrupt.deb")); }));
  EXPECT_TRUE(Record().isEmpty());

  const std::string cut = upgrades_.AddInstaller(kHost, "cut.deb", bytes);
  // The service now ends the file after 100 KiB of 512 KiB, while the announced MD5 is that of the
  // whole. A cut download leads to the error page, where a wrong MD5 led back to the offer.
  upgrades_.CutInstaller("cut.deb", 100 * 1024);
  const fs::path reference = Home() / "reference.deb";
  std::ofstream(reference, std::ios::binary) << bytes;
  Offer(cut, Md5Sum(reference));
  ASSERT_TRUE(WaitFor([] { return ButtonRow() == "pageDownloadNow"; }));
  Click("Zuz_Upgrade_DownloadNow_Btn");
  ASSERT_TRUE(WaitFor([] { return Page() == "Zuz_Upgrade_DownError_Widget"; }));
  EXPECT_TRUE(Record().isEmpty());
  EXPECT_FALSE(TryUpgradeWhenStarted());
  EXPECT_FALSE(fs::exists(opened_));
}

TEST_F(Upgrade, TheDevelopersTestTextStandsInForTheServersReply) {
  const std::string bytes = DebianPackage(64 * 1024, 6);
  const std::string url = upgrades_.AddInstaller(kHost, "tested.deb", bytes);
  ASSERT_TRUE(Zuz::Core::CreateGFObjectInContext(CZuzContext::kGlobalID, IUIUpgradeConfigTestWndController::xtml));
  auto* tester = Zuz::Core::FindGlobalController<IUIUpgradeConfigTestWndController>();
  ASSERT_TRUE(tester);
  tester->ShowWnd();
  QWidget* window = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "CT_IUIUpgradeConfigTestWndController") window = top;
  ASSERT_TRUE(window);
  Json::Value reply;
  reply["retcode"] = 0;
  // Both roles carry the package, so the outcome does not depend on which one the button's check
  // asks for.
  for (const char* role : {"teacher", "student"})
    reply["result"][role]["package"] = service::Upgrades::Package(Current() + 3, url, "4.0.9.9", "00");
  const QString text = QString::fromStdString(platform::WriteJson(reply));
  window->findChild<QTextEdit*>("textEditUpgradeConfig")->setPlainText(text);
  EXPECT_EQ(tester->GetTestUpgradeConfigText(), text);

  const int shown = Traced("【升级窗口】显示新版本 version=4.0.9.9");
  window->findChild<QPushButton*>("pushButtonCheckUpgrade")->click();
  ASSERT_TRUE(WaitFor([&] { return Traced("【升级窗口】显示新版本 version=4.0.9.9") > shown; }));
  QString stored;
  BaseLib::Base::GetStringConfig("StrKeyTestUpgradeConfig", stored, true);
  EXPECT_EQ(stored, text);

  window->findChild<QCheckBox*>("checkBoxAutoUpgrade")->setChecked(true);
  EXPECT_TRUE(IsAutoUpgradeOn());
  window->findChild<QCheckBox*>("checkBoxAutoUpgrade")->setChecked(false);
  EXPECT_FALSE(IsAutoUpgradeOn());
  ChangeAutoUpgradeMode(true);
  // The fixture's destructor looks for the upgrade window alone, so this one is deleted here.
  delete window;
}

}  // namespace
