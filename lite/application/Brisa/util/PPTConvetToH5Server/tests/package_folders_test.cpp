/*
 * Checks how a package address becomes a folder name, when a mapped folder replaces the default
 * one, and which folder contents are accepted. Each test works below a temporary home with its own
 * data directories. The folder checks write files step by step and look again after each change.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "lite/application/Brisa/util/PPTConvetToH5Server/package_folders.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/qt/application.h"

using namespace Zuz::Server::PPTConvetToH5Server;

namespace {

class PackageFolders : public testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::StartQtOffscreen(); }
  void SetUp() override {
    home_ = QString::fromStdString(test_support::Home());
    // The ending slash is needed, since the package root is made by appending "PPTToH5" directly.
    BaseLib::Base::SetShareAppDataDir(home_ + "/shared/");
    BaseLib::Base::SetMyAppDataDir(home_ + "/mine/");
    lesson_ = {"ppt-1", 3201, 77, "d41d8cd98f00b204e9800998ecf8427e", "https://cdn.class.test/h5/lesson.zip"};
  }

  // Makes the missing folders first, because GetPPTConverDir only names them. A failed assertion
  // leaves this helper, not the test that called it.
  static void Write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QString home_;
  LessonInfo lesson_;
};

}  // namespace

TEST_F(PackageFolders, NamesAFolderByTheAddressHash) {
  // The final "00" stands for the "==" padding of the digest.
  EXPECT_EQ(H5PPT_GetUrlHash("abc"), "zhRzz4DGs02o490ABq3DFQ00");
  // The digest of the address in UTF-16, low byte first, as OpenSSL makes it.
  const std::string digest = test_support::OutputOf(
      {"sh", "-c", "printf %s \"$0\" | iconv -f UTF-8 -t UTF-16LE | openssl md5 -binary | base64",
       lesson_.h5PPTUrl.toStdString()});
  // Plain Base64 has no backslash or minus, so three of the five replacements are enough here.
  // Trimming drops the line end that the tool adds.
  QString expected = QString::fromStdString(digest).trimmed();
  expected.replace("=", "0").replace("/", "0").replace("+", "_");
  EXPECT_EQ(H5PPT_GetUrlHash(lesson_.h5PPTUrl), expected);

  const QString folder = GetPPTConverDir(lesson_);
  EXPECT_EQ(folder, home_ + "/shared/PPTToH5/3201/77/" + expected);
  EXPECT_EQ(GetPPTConverDirRoot(), home_ + "/shared/PPTToH5");
  EXPECT_FALSE(QFileInfo::exists(folder));  // not made here
}

TEST_F(PackageFolders, AnUploadedPackageFindsTheFolderItWasMadeFrom) {
  const QString key = kFolderOfUrlSetting + H5PPT_GetUrlHash(lesson_.h5PPTUrl);
  const QString made = home_ + "/made/here";
  QDir().mkpath(made);
  BaseLib::Base::SetStringConfig(key, made, true);
  EXPECT_EQ(GetPPTConverDir(lesson_), made);
  // The mapping is still set, but its folder does not exist, so the default path is used.
  BaseLib::Base::SetStringConfig(key, home_ + "/gone", true);
  EXPECT_TRUE(GetPPTConverDir(lesson_).contains("/PPTToH5/3201/77/"));
  BaseLib::Base::SetStringConfig(key, "/", true);  // too short to count, though it exists
  EXPECT_TRUE(GetPPTConverDir(lesson_).contains("/PPTToH5/3201/77/"));
}

TEST_F(PackageFolders, ReadsTheVersionAndChecksTheKeyFiles) {
  const QString folder = GetPPTConverDir(lesson_);
  // A null info means no file at all. Version 0 opens although it reads like a failure, so the two
  // checks are compared separately.
  const struct {
    const char* info;
    bool opens;
    int version;
  } cases[] = {
      {nullptr, false, 0},
      {"", false, 0},
      {"[1, 2]", false, 0},
      {"{\"version\": \"3\"}", false, 0},
      {"{\"version\": 2.5}", false, 0},
      {"{\"version\": 0}", true, 0},
      {"{\"version\": 3, \"pages\": 9}", true, 3},
      {"{not json", false, 0},
  };
  for (const auto& c : cases) {
    // Removes the file of the previous case, so that a null case really finds none.
    QFile::remove(folder + "/info.json");
    if (c.info) Write(folder + "/info.json", c.info);
    EXPECT_EQ(IsRuzCanOpenThisPpt(lesson_), c.opens) << (c.info ? c.info : "missing");
    EXPECT_EQ(GetH5PPTVersion(folder), c.version) << (c.info ? c.info : "missing");
  }
  // An info.json from the last case is there, but it is not one of the key files.
  EXPECT_FALSE(IsH5PPTKeyFilesComplete(lesson_));
  Write(folder + "/index.html", "<html></html>");
  EXPECT_FALSE(IsH5PPTKeyFilesComplete(lesson_));
  Write(folder + "/ids.js", "var ids = [];");
  EXPECT_TRUE(IsH5PPTKeyFilesComplete(lesson_));
}
