#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/net/download.h"
#include "lite/application/Brisa/util/net/upload.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "tests/service/core/connection.h"
#include "tests/service/requests/files.h"
#include "tests/support/home.h"

namespace {

using namespace Zuz::Net;
using service::Response;
using test_support::Home;
using testing::_;
using testing::FieldsAre;

const QString kSite = "https://course.quillon.test";

class Http : public ClientTest {
 protected:
  Answer Get(const QString& url) {
    CallWebCGI(Zuz::Core::GetGoloableController(), url, [this](NetErrorInfo error, const QString& text) {
      answers_.push_back({error.errorCode, text.toStdString()});
    });
    return NextAnswer();
  }

  FileResultCallBack FileResult(QObject* owner) {
    return {owner, [this](int code, const QString& path, const QString&) {
              answers_.push_back({code, path.isEmpty() ? "no file" : test_support::ReadFile(path.toStdString())});
            }};
  }

  void Serve(const std::string& path, const Response& response) {
    http_.Route("*", path, [response](const auto&) { return response; });
  }

  service::HttpServer& http_ = service_.http();
  const QString path_ = QString::fromStdString(Home() / "new/folder/file");
  QObject owner_;
};

TEST_F(Http, RepliesAreDecodedAndFailuresGetTheirCodes) {
  Serve("/gbk", Response::Content("text/plain; charset=GBK", "\xc4\xe3\xba\xc3"));
  EXPECT_THAT(Get(kSite + "/gbk"), FieldsAre(0, "你好"));
  EXPECT_EQ(Get(kSite + "/missing").code, 40400);
  Serve("/down", Response::Redirect("http://course.quillon.test/gbk"));
  EXPECT_EQ(Get(kSite + "/down").code, 30200);
  http_.Misname("forged.test", "other.test");
  EXPECT_THAT(Get("https://forged.test/gbk"), FieldsAre(10000, ""));
}

TEST_F(Http, ACertificateOfAnUnknownAuthorityFails) {
  Serve("/page", Response::Html("forged"));
  const service::LocalService other(Home() / "other");
  test_support::WriteFile(Home() / "service/ca.pem", test_support::ReadFile(Home() / "other/ca.pem"));
  // A host to which the login has left no connection open.
  EXPECT_THAT(Get("https://new.quillon.test/page"), FieldsAre(10000, ""));
  EXPECT_THAT(http_.Requests("*", "/page"), testing::IsEmpty());
}

TEST_F(Http, ARedirectThatCallsItsBodyCompressedIsFollowed) {
  Serve("/target", Response::Html("whole"));
  Serve("/moved", {.status = 302,
                   .headers = {{"Location", kSite.toStdString() + "/target"}, {"Content-Encoding", "gzip"}},
                   .body = "not compressed at all"});
  DownLoadFileToPath(kSite + "/moved", path_, FileResult(&owner_));
  EXPECT_THAT(NextAnswer(), FieldsAre(0, "whole"));
}

TEST_F(Http, NeitherAForeignHostNorTheLogSeesTheTicket) {
  Serve("/echo", Response::Html(R"({"a2_ticket": ")" + ticket_ + "\"}"));
  Serve("/hop", Response::Redirect("/away"));
  Serve("/away", Response::Redirect("https://foreign.test/echo"));
  EXPECT_EQ(Get(kSite + "/hop?uid_a2=" + ticket_.c_str()).code, 0);
  EXPECT_EQ(Get("https://foreign.test/echo?course.quillon.test").code, 0);

  EXPECT_EQ(http_.Requests("*", "/away").at(0).Cookie("uid_a2"), ticket_);
  ASSERT_EQ(http_.Requests("foreign.test").size(), 2u);
  for (const auto& request : http_.Requests("foreign.test")) EXPECT_EQ(request.Header("cookie"), "");
  EXPECT_EQ(Traced("[rsp cgi]"), 2);
  EXPECT_EQ(Traced(ticket_.c_str()), 0);
}

TEST_F(Http, ADownloadLeavesAWholeFileOrNone) {
  Serve("/whole", Response::Content("image/png", "picture"));
  Serve("/empty", Response::Status(200));
  Serve("/cut", {.headers = {{"Content-Length", "100"}}, .body = "part", .then = [](service::Connection&) {}});
  const auto download = [&](const char* name, const QString& path) {
    DownLoadFileToPath(kSite + name, path, FileResult(&owner_));
    return NextAnswer();
  };
  EXPECT_THAT(download("/empty", path_), FieldsAre(0, ""));
  EXPECT_THAT(download("/whole", path_), FieldsAre(0, "picture"));
  EXPECT_THAT(download("/whole", {}), FieldsAre(0, "picture"));
  EXPECT_THAT(download("/whole", path_ + "/below/a/file"), FieldsAre(1100, "no file"));
  EXPECT_THAT(download("/cut", path_), FieldsAre(1100, "no file"));
  EXPECT_EQ(test_support::ReadFile(path_.toStdString()), "picture");
  EXPECT_FALSE(QFile::exists(path_ + ".temp"));
  EXPECT_EQ(Get(kSite + "/cut").code, 10000);
}

TEST_F(Http, ASharedDownloadOutlivesItsFirstRequesterAndStopsWithItsLast) {
  Serve("/shared", Response::Html("once"));
  auto first = std::make_unique<QObject>();
  const CZuzNetworkRequest* shared = DownLoadFileToPathByQueue(kSite + "/shared", path_, FileResult(first.get()));
  EXPECT_EQ(DownLoadFileToPathByQueue(kSite + "/shared", path_, FileResult(&owner_)), shared);
  first.reset();
  EXPECT_THAT(NextAnswer(), FieldsAre(0, "once"));
  EXPECT_EQ(http_.Requests("*", "/shared").size(), 1u);

  Serve("/stalled", Response::Stall());
  const QPointer stalled = DownLoadFileToPathByQueue(kSite + "/stalled", path_, FileResult(&owner_));
  CancelDownLoadFileToPathByQueue(&owner_, stalled);
  EXPECT_TRUE(test_support::WaitFor([&] { return !stalled->isNetWorkRunning(); }, std::chrono::seconds(14)));
  EXPECT_THAT(answers_, testing::IsEmpty());
}

TEST_F(Http, AnUploadedPictureCanBeDownloaded) {
  service_.Use<service::Files>();
  UploadImageBufByExamCgi("picture", {&owner_, [this](int status, const QString& text) {
                                        answers_.push_back({status, text.toStdString()});
                                      }});
  const Answer uploaded = NextAnswer();
  ASSERT_EQ(uploaded.code, 200);
  const QString url = QString::fromStdString(uploaded.body).split('"').filter("https://").value(0);
  DownLoadFileToBuffer(url, {&owner_, [this](int code, auto&, QByteArray& body, const QString&) {
                               answers_.push_back({code, body.toStdString()});
                             }});
  EXPECT_THAT(NextAnswer(), FieldsAre(0, "picture"));
}

}  // namespace
