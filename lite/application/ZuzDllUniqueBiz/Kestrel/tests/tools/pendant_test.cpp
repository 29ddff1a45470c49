#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <set>
#include <string>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/tools/tools_fixture.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/service/classroom/class_room.h"
#include "tests/service/tools/pendants.h"

namespace {

using service::Directory;
using service::Pendants;
using test_support::WaitFor;

void Press(QWidget& target, Qt::MouseButton button) {
  const QPoint centre = target.rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, centre, target.mapToGlobal(centre), button, button, Qt::NoModifier);
  QApplication::sendEvent(&target, &press);
}

// A student's classroom whose course the service hangs a pendant in; `hook` says which, before the window opens.
class PendantTest : public KestrelTest {
 protected:
  PendantTest() : KestrelTest(Directory::kStudents[0]) {
    SetCommonPairs(R"({"net_request_check": "0"})");
    service_.Use<service::ClassRoom>();
    pendants_ = &service_.Use<Pendants>();
  }
  ~PendantTest() override {
    ZuzContextMgr* contexts = ZuzContextMgr::Instance();
    for (const auto& [id, context] : contexts->getAllContext()) {
      contexts->UnRegContext(id);
      delete context;
    }
  }

  void Open(int width = 1280, int height = 760) {
    classroom_ = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
    CZuzContext* context = classroom_->GetZuzContext();
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(context);
    Zuz::Core::AddCoreController(context, "IUIClassRoomController");
    window_ = &Load(IUIClassRoomWindowController::xtml, Directory::kTermId);
    window_->resize(width, height);
    window_->show();
  }
  QWidget& Pendant() { return Child<QWidget>(*window_, "CT_IUIStuMurexPendantController"); }
  // Once `count` have come, or whatever came by the wait's end.
  std::vector<Pendants::Call> Acks(size_t count = 0) {
    if (count) {
      (void)WaitFor([&] {
        auto lock = service_.Lock();
        return pendants_->acks.size() >= count;
      });
    }
    Settle();
    auto lock = service_.Lock();
    return pendants_->acks;
  }
  void Offer(int jump_type) {
    auto lock = service_.Lock();
    pendants_->hook.pendant = Pendants::DefaultPendant(Zuz::CourseSiteUrl(Pendants::kPicturePath).toStdString(),
                                                       "https://example.invalid/promo?from=pc", jump_type);
  }

  Pendants* pendants_ = nullptr;
  CCoreClassControllerBase* classroom_ = nullptr;
  QWidget* window_ = nullptr;
};

// The course's categories go out in the filter, the picture plays at its own size, and the exposure, a click and
// the close are acknowledged with the hook's module encoded.
TEST_F(PendantTest, ThePictureShowsAnimatedAndEachActionIsAcknowledged) {
  Offer(0);
  Open();
  QWidget& pendant = Pendant();
  ASSERT_TRUE(WaitFor([&] { return pendant.isVisible(); }));
  auto& picture = Child<QLabel>(pendant, "PendantImageAni");
  ASSERT_TRUE(picture.movie());
  EXPECT_EQ(picture.size(), QSize(96, 96));
  EXPECT_GT(picture.movie()->frameCount(), 1);
  Screenshot(*window_, "student_pendant");
  {
    auto lock = service_.Lock();
    ASSERT_EQ(pendants_->resource_requests.size(), 1u);
    EXPECT_EQ(pendants_->resource_requests[0].page, "livecourse");
    EXPECT_EQ(pendants_->resource_requests[0].resource_filter,
              "%7B%22aid%22:1,%22category_id%22:%5B11,2207,40013%5D,%22course_id%22:" +
                  std::to_string(service_.directory().FindCourse(Directory::kTermId)->course_id) +
                  ",%22search_word%22:%22%22%7D");
  }

  Press(picture, Qt::RightButton);
  Press(picture, Qt::LeftButton);
  Child<QAbstractButton>(pendant, "PendantCloseBtn").click();
  EXPECT_FALSE(pendant.isVisible());
  std::vector<Pendants::Call> acks = Acks(3);
  // Each goes out on its own, so they may arrive in any order.
  std::multiset<std::string> actions;
  for (const Pendants::Call& ack : acks) {
    actions.insert(ack.actiontype);
    EXPECT_EQ(ack.hook_id, "71");
    EXPECT_EQ(ack.module, "live&course pendant");
  }
  EXPECT_EQ(actions, (std::multiset<std::string>{"1", "2", "3"}));
  EXPECT_EQ(DataReports("exposure_act_icon").size(), 1u);
  EXPECT_EQ(DataReports("close_act_icon").size(), 1u);
}

// No hook, or a link kind the desktop lacks, keeps the pendant hidden and acknowledges nothing.
TEST_F(PendantTest, NothingToShowLeavesItHidden) {
  struct Case {
    const char* name;
    bool offered;
    int jump_type;
    QSize window;
  };
  const Case cases[] = {
      {"no hook", false, 0, {1280, 760}},
      {"unsupported link", true, 2, {1280, 760}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto lock = service_.Lock();
      pendants_->hook.offered = c.offered;
      pendants_->resource_requests.clear();
    }
    Offer(c.jump_type);
    Open(c.window.width(), c.window.height());
    ASSERT_TRUE(WaitFor([&] {
      auto lock = service_.Lock();
      return !pendants_->resource_requests.empty();
    }));
    // The picture, where one is fetched, comes well within this.
    EXPECT_FALSE(WaitFor([&] { return Pendant().isVisible(); }, std::chrono::milliseconds(500)));
    EXPECT_TRUE(Acks().empty());
    delete window_;
  }
}

}  // namespace
