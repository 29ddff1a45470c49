/*
 * Uploads a small lesson folder to a test service and checks what arrives there and what stays on
 * disk. The upload runs on after the starting call, so the tests wait until no upload is running
 * before they look. What the service holds is read under its lock.
 */
#include <gmock/gmock.h>

#include <QFile>

#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/PPTConvetToH5Server/folder_upload.h"
#include "lite/application/Brisa/util/PPTConvetToH5Server/package_folders.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/accounts/site_reply.h"
#include "tests/service/courseware/courseware_cgis.h"
#include "tests/service/delivery/object_storage.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

using namespace Zuz::Server::PPTConvetToH5Server;

namespace {

namespace fs = std::filesystem;
using test_support::Home;
using test_support::WaitFor;

class FolderUpload : public ClientTest {
 protected:
  // Runs after the member initialisers, so lesson_ is already set. The last file holds the pen
  // marks of the page "index" and must travel with the package.
  FolderUpload() {
    test_support::WriteFile(lesson_ / "index.html", "<!doctype html><title>课</title>");
    test_support::WriteFile(lesson_ / "ids.js", R"(window.IDS = {"1":1001})");
    test_support::WriteFile(lesson_ / "data" / "slide1001.png", "png");
    test_support::WriteFile(lesson_ / "index_zuz_wboard.xml", "<WBoard/>");
  }

  // Names a page, but the folder around it is what gets zipped. Loading window 0 shows no
  // progress.
  bool Upload() {
    return UploadWBoradPPTToServer(service::Directory::kTermId, kLesson, room_,
                                   QString::fromStdString((lesson_ / "index.html").string()), {}, 0);
  }

  std::vector<service::CoursewareCgis::Whiteboard> Registered() {
    const auto lock = service_.Lock();
    return cgis_.whiteboards;
  }

  // The names in the uploaded zip, as unzip lists them.
  std::string UploadedNames(const std::string& url) {
    const auto lock = service_.Lock();
    const std::string path = url.substr(url.find('/', url.find("://") + 3));
    const fs::path zip = Home() / "uploaded.zip";
    test_support::WriteFile(zip, storage_.objects.at(path));
    return test_support::OutputOf({"unzip", "-Z1", zip.string()});
  }

  static constexpr quint32 kLesson = 66;
  // The space and the Chinese character check that paths are not mangled on the way to the zip and
  // the settings.
  const fs::path lesson_ = Home() / "PPTToH5" / "lesson 课";
  CCoreControllerBase* room_ = OpenClassRoom();
  service::ObjectStorage& storage_ = service_.Use<service::ObjectStorage>();
  service::CoursewareCgis& cgis_ = service_.Use<service::CoursewareCgis>();
};

TEST_F(FolderUpload, ZipsTheFolderUploadsItAndRegistersItsAddress) {
  ASSERT_TRUE(Upload());
  // Seen before any waiting: the call has only started the upload.
  EXPECT_TRUE(IsUploading_UploadWBoradPPTToServer());
  ASSERT_TRUE(WaitFor([] { return !IsUploading_UploadWBoradPPTToServer(); }));

  const auto registered = Registered();
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered[0].termId, std::to_string(service::Directory::kTermId));
  EXPECT_EQ(registered[0].csid, "66");
  EXPECT_THAT(UploadedNames(registered[0].url),
              testing::AllOf(testing::HasSubstr("index.html"), testing::HasSubstr("ids.js"),
                             testing::HasSubstr("data/slide1001.png"), testing::HasSubstr("index_zuz_wboard.xml")));
  // The uploaded package opens from the folder it was made from, and the zip beside it is gone.
  QString folder;
  // The setting is looked up by the hash of the registered address, the same key GetPPTConverDir
  // uses to find a mapped folder.
  ASSERT_TRUE(BaseLib::Base::GetStringConfig(
      kFolderOfUrlSetting + H5PPT_GetUrlHash(QString::fromStdString(registered[0].url)), folder, false));
  EXPECT_EQ(folder.toStdString(), lesson_.string());
  for (const auto& entry : fs::directory_iterator(lesson_.parent_path()))
    EXPECT_NE(entry.path().extension(), ".zip") << entry.path();
}

// A refusal, or a reply that is no JSON, saved nothing: the address is sent again, without a second upload.
TEST_F(FolderUpload, RetriesTheRegistrationOnlyUntilItIsTaken) {
  service_.http().Script("*", "/cgi-proxy/teacher/setH5Whiteboard", service::SiteResult(Json::Value(), 1), 1);
  service_.http().Script("*", "/cgi-proxy/teacher/setH5Whiteboard", service::Response::Html("<html>oops"), 1);
  ASSERT_TRUE(Upload());
  ASSERT_TRUE(WaitFor([] { return !IsUploading_UploadWBoradPPTToServer(); }));
  // The refusal, the reply that is no JSON, and the one that was taken.
  EXPECT_EQ(service_.http().Requests("*", "/cgi-proxy/teacher/setH5Whiteboard").size(), 3u);
  EXPECT_EQ(Registered().size(), 1u);
  const auto lock = service_.Lock();
  // The zip was stored once, although its address was sent three times.
  EXPECT_EQ(storage_.objects.size(), 1u);
}

TEST_F(FolderUpload, AFolderThatCannotBeZippedStartsNothing) {
  // The folder "none" does not exist, so both attempts to zip fail and the test takes at least the
  // second between them.
  EXPECT_FALSE(
      UploadWBoradPPTToServer(1, 2, room_, QString::fromStdString((Home() / "none" / "index.html").string()), {}, 0));
  EXPECT_FALSE(IsUploading_UploadWBoradPPTToServer());
}

}  // namespace
