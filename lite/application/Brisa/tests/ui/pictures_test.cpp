/*
 * Loads pictures into a label through the client's image controls, with a scripted HTTP service in
 * place of the network. A test queues responses, starts a load and waits until the callback has
 * delivered the expected number of result codes; then it looks at the label, the files on disk and
 * the count of requests. Checks made without a wait after a repeated load show that the cache
 * answers within the call itself.
 */
#include <QBuffer>
#include <QDir>
#include <QProgressBar>
#include <atomic>

#include "lite/application/Brisa/ZuzWidgets/load_image_ctrl.h"
#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/ZuzWidgets/url_image_round_view.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "tests/service/test_service.h"

namespace {

using service::Response;
using test_support::WaitFor;

constexpr char kUrl[] = "http://pictures.test/a";

QImage Patterned(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(200, x * y % 251, x % 97));
  }
  return image;
}

std::string Encoded(const QImage& image, const char* format) {
  QBuffer buffer;
  image.save(&buffer, format);
  return buffer.data().toStdString();
}

// Member order matters. TMPDIR points into the test's home before the loader is built, and since
// members are destroyed in reverse, the loader goes before the label it draws into and the service
// it asks. The label is larger than the 200 by 100 picture, which can therefore be compared
// unscaled.
struct Pictures : WindowTest {
  Pictures() { label_.resize(300, 300); }

  void Serve(Response response) { service_.http().Script("pictures.test", "/a", std::move(response)); }
  size_t Requests() { return service_.http().Requests("pictures.test").size(); }
  void LoadUrl() {
    loader_.SetImageUrl(Zuz::Core::GetGoloableController(), kUrl,
                        [this](unsigned code, const auto&, const auto&) { codes_.push_back(code); });
  }
  // Counts all results since the test began, so a second load waits for 2 and not for 1.
  bool AwaitResults(size_t count) {
    return WaitFor([&] { return codes_.size() == count; });
  }
  QString InHome(const char* name) { return QString::fromStdString(test_support::Home() / name); }

  std::atomic<bool> sendRest_ = false;
  test_support::ScopedEnvironment temporary_{"TMPDIR", test_support::Home()};
  service::TestService service_;
  QLabel label_;
  CZuzLoadImageCtrl loader_{&label_, nullptr};
  std::vector<unsigned> codes_;
};

TEST_F(Pictures, ComeWithProgressAndThenFromThePrivateCache) {
  const QImage picture = Patterned({200, 100});
  const std::string file = Encoded(picture, "bmp");
  Response slow;
  slow.headers = {{"Content-Length", std::to_string(file.size())}};
  slow.then = [this, file](service::Connection& connection) {
    // A client reports progress only as bytes arrive.
    size_t sent = file.size() / 2;
    // Half the announced length puts the bar at 50. The single bytes that follow keep progress
    // reports coming without moving it noticeably, until the test sets sendRest_ and the remainder
    // is sent in one piece.
    connection.Write(file.substr(0, sent));
    while (!sendRest_ && connection.Pause(std::chrono::milliseconds(100))) connection.Write(file.substr(sent++, 1));
    connection.Write(file.substr(sent));
  };
  Serve(slow);
  LoadUrl();
  // The pointer turns null if the bar is deleted, so the wait below cannot read a dead widget.
  const QPointer bar = label_.findChild<QProgressBar*>();
  ASSERT_TRUE(WaitFor([&] { return bar && bar->value() == 50; }));
  sendRest_ = true;
  ASSERT_TRUE(AwaitResults(1));
  EXPECT_FALSE(loader_.isLoading());
  EXPECT_EQ(label_.pixmap(Qt::ReturnByValue).toImage(), picture);

  LoadUrl();
  // There is no wait here: the second result must already be in when LoadUrl returns, and the
  // request count stays at 1.
  EXPECT_EQ(codes_, std::vector<unsigned>({0, 0}));
  EXPECT_EQ(Requests(), 1u);
  EXPECT_EQ(std::filesystem::status(test_support::Home() / "BexoD12HomeWork").permissions(),
            std::filesystem::perms::owner_all);
}

TEST_F(Pictures, ACutOneIsOfferedAgain) {
  const std::string file = Encoded(Patterned({200, 200}), "jpeg");
  Serve(Response::Content("image/jpeg", file.substr(0, file.size() / 2)));
  Serve(Response::Content("image/jpeg", file));
  LoadUrl();
  const auto* box = AwaitWindow<CZuzMsgBoxWidget>();
  ASSERT_TRUE(box);
  Click(*ButtonOf(*box, "是"));
  // LoadUrl ran once, but the retry accepted in the box reports through the same callback, which
  // makes two results.
  ASSERT_TRUE(AwaitResults(2));
  EXPECT_EQ(test_support::ReadFile(loader_.GetImagePath().toStdString()), file);
}

TEST_F(Pictures, FailuresReachTheCallback) {
  Serve(Response::Status(404, "not found"));
  LoadUrl();
  ASSERT_TRUE(AwaitResults(1));
  Serve(Response::Content("image/png", "no picture"));
  LoadUrl();
  ASSERT_TRUE(AwaitResults(2));
  // An HTTP failure arrives as its status times 100, so 404 gives 40400. The second response
  // downloads well but is no picture, hence the loader's own code.
  EXPECT_EQ(codes_, std::vector<unsigned>({40400, CZuzLoadImageCtrl::kFailed}));
  EXPECT_TRUE(label_.pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(Pictures, TheUsersOwnFilesAreNeverOverwritten) {
  const std::string large = Encoded(Patterned({7000, 20}), "bmp");
  test_support::WriteFile(test_support::Home() / "photo.bmp", large);
  test_support::WriteFile(test_support::Home() / "photo_1.bmp", "another");
  loader_.SetImageFile(InHome("photo.bmp"));
  EXPECT_EQ(loader_.GetImageRawSize(), QSize(3500, 10));
  loader_.RoleRightImage();
  EXPECT_EQ(loader_.GetImageRawSize(), QSize(10, 3500));
  EXPECT_TRUE(test_support::ReadFile(test_support::Home() / "photo.bmp") == large);
  EXPECT_EQ(test_support::ReadFile(test_support::Home() / "photo_1.bmp"), "another");
}

TEST_F(Pictures, APortraitIsRoundAndFallsBackToTheDefault) {
  QImage green(80, 60, QImage::Format_RGB32);
  green.fill(Qt::green);
  Serve(Response::Content("image/png", Encoded(green, "png")));
  label_.resize(41, 41);
  const auto shown = [&] { return label_.pixmap(Qt::ReturnByValue).toImage(); };
  CZuzUrlImageRoundView view(&label_, nullptr);
  view.PutDefaultFile(":/res/pic/common/eduroledefaulticon/b_default_male.png");
  const QImage fallback = shown();
  ASSERT_EQ(fallback.size(), QSize(40, 40));

  ASSERT_TRUE(view.PutUrl(nullptr, kUrl));
  ASSERT_TRUE(WaitFor([&] { return shown().pixelColor(20, 20) == Qt::green; }));
  // The 80 by 60 picture has to fill the circle. Fitted whole into 40 by 40 it would be 30 high
  // and leave rows 0 to 4 empty, row 2 among them.
  EXPECT_EQ(shown().pixelColor(20, 2), Qt::green);
  // From the centre at 20, this point is 16 away in both directions, about 22.6 in all, and so
  // outside the radius of 20.
  EXPECT_EQ(shown().pixelColor(4, 4).alpha(), 0);
  ASSERT_TRUE(view.PutUrl(nullptr, "http://pictures.test/absent"));
  EXPECT_TRUE(WaitFor([&] { return shown() == fallback; }));

  QSize handed;
  // The view is gone after this statement and nothing waits, so the picture must come from the
  // cache during PutUrl. The odd side 51 becomes 50, as 41 became 40 above.
  CZuzUrlImageRoundView(51, {&label_, [&](const QPixmap& picture) { handed = picture.size(); }}, nullptr)
      .PutUrl(nullptr, kUrl);
  EXPECT_EQ(handed, QSize(50, 50));
  EXPECT_EQ(Requests(), 2u);
}

}  // namespace
