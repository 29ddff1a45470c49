#include <QPushButton>
#include <QTemporaryDir>

#include "lite/application/Brisa/ZuzWidgets/toast_widget.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/recent_open_files.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/support/qt/application.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Recent = IUIRecentOpenFileRecordController;

struct NativeRoom : VideoRoomDouble {
  bool IsUseingWavoSDK() override { return wavo; }
  bool wavo = true;
};

class RecentFilesTest : public KestrelTest {
 protected:
  RecentFilesTest() {
    probe_ = OpenClassRoom();
    room_ = CreateController<NativeRoom, IVideoRoomCoreController>(probe_->GetZuzContext());
    probe_->Listen<Recent::Evt_RequestOpenFile>(
        [this](const Recent::Evt_RequestOpenFile& event) { opened_.push_back(event); });
    for (const char* name : {"a.key", "b.key", "c.key", "d.key", "e.key", "f.key", "g.key"}) {
      files_.push_back(folder_.filePath(name));
      QFile file(files_.back());
      file.open(QIODevice::WriteOnly);
    }
  }

  // A tab's panel: its parent's name is the instance's.
  Recent& Open(const QString& instance = "PPTFileRecord") {
    tab_ = std::make_unique<QWidget>();
    tab_->setObjectName(instance);
    QWidget* panel = nullptr;
    Zuz::Core::CreateGFObjectInContext(Directory::kTermId, Recent::xtml, &panel, tab_.get());
    if (!panel) throw std::runtime_error("no panel");
    panel_ = panel;
    tab_->resize(680, 160);
    tab_->show();
    test_support::ProcessEvents();
    return *probe_->GetZuzContext()->FindController<Recent>(instance);
  }
  // The texts of the shown buttons, in their order.
  QStringList Shown() {
    QStringList texts;
    for (int i = 1; i <= 6; ++i) {
      auto& button = Child<QPushButton>(*panel_, QString("item_%1 RecentOpenItem").arg(i));
      if (button.isVisibleTo(panel_)) texts << button.text();
    }
    return texts;
  }
  QPushButton& Item(int n) { return Child<QPushButton>(*panel_, QString("item_%1 RecentOpenItem").arg(n)); }
  static QByteArray Stored(const QString& key) {
    QVariant value;
    BaseLib::Base::GetConfig(key, value, true);
    return value.toByteArray();
  }

  CCoreClassControllerBase* probe_ = nullptr;
  NativeRoom* room_ = nullptr;
  QTemporaryDir folder_;
  QStringList files_;
  std::unique_ptr<QWidget> tab_;
  QWidget* panel_ = nullptr;
  std::vector<Recent::Evt_RequestOpenFile> opened_;
};

TEST_F(RecentFilesTest, TheSixLatestEntriesShowNewestFirstAndOutliveThePanel) {
  Recent& recent = Open();
  EXPECT_TRUE(Shown().isEmpty());
  for (const QString& file : files_) recent.AddFileRecord(file, "Keynote");
  recent.AddFileRecord(files_[3], "PowerPoint");
  ASSERT_TRUE(WaitFor([&] { return Shown().size() == 6; }));
  EXPECT_EQ(Shown(), (QStringList{"d.key", "g.key", "f.key", "e.key", "c.key", "b.key"}));
  EXPECT_EQ(Item(1).toolTip(), "d.key");
  Screenshot(*tab_, "recent_files");

  // A new panel of the same tab, as after a restart, reads the same list.
  tab_.reset();
  BaseLib::Base::SyncConfig(false);
  Open();
  EXPECT_EQ(Shown(), (QStringList{"d.key", "g.key", "f.key", "e.key", "c.key", "b.key"}));

  Item(1).click();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].strFilePath, files_[3]);
  EXPECT_EQ(opened_[0].strExtInfo, "PowerPoint");
  EXPECT_EQ(opened_[0].strSenderName, "PPTFileRecord");
}

// The stored value is a QDataStream list, built here by hand: count, then each string's byte length and its UTF-16.
TEST_F(RecentFilesTest, TheListIsStoredUnderTheInstancesKeyInTheStreamFormat) {
  Recent& recent = Open("MediaFileRecord");
  recent.AddFileRecord("/v/一.mp4", "");
  const QByteArray expected = QByteArray::fromHex(
      "00000001"
      "00000010"
      "002f0076002f4e00002e006d00700034");
  EXPECT_EQ(Stored("MediaFileRecord_rec"), expected);
  recent.AddFileRecord("x#$extinfo$#y#$extinfo$#z", "");
  ASSERT_TRUE(WaitFor([&] { return Shown().size() == 2; }));
  Item(1).click();
  // Split twice, the record is one path with no information; no such file exists.
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(Shown(), QStringList{"一.mp4"});

  // Another key: its list is stored apart.
  recent.SetFileRecordTag("OwnTag");
  recent.AddFileRecord("/v/二.mp4", "");
  EXPECT_EQ(Stored("MediaFileRecord_rec"), expected);
  EXPECT_FALSE(Stored("OwnTag").isEmpty());
}

TEST_F(RecentFilesTest, AddressesNeedTheRealTimeRoomAndMissingFilesLeaveTheList) {
  Recent& recent = Open();
  recent.AddFileRecord(files_[0], "");
  recent.AddFileRecord("https://slides.test/deck", "webpage");
  recent.AddFileRecord("HTTP://slides.test/other", "");
  recent.AddFileRecord(folder_.filePath("gone.key"), "Keynote");
  room_->wavo = false;
  recent.SetFileRecordTag("");
  EXPECT_EQ(Shown(), (QStringList{"gone.key", "other", "a.key"}));

  // The address in capitals was drawn as a name, and opens without a look for a file.
  Item(2).click();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].strFilePath, "HTTP://slides.test/other");

  Item(1).click();
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_EQ(Shown(), (QStringList{"other", "a.key"}));
  room_->wavo = true;
  recent.SetFileRecordTag("");
  EXPECT_EQ(Shown(), (QStringList{"other", "https://slides.test/deck", "a.key"}));
}

// An entry added before the panel was ever shown keeps the stored ones, and a button keeps its own record until
// the panel is redrawn.
TEST_F(RecentFilesTest, AddingBeforeTheFirstShowKeepsTheListAndAButtonOpensWhatItNames) {
  Recent& first = Open();
  first.AddFileRecord(files_[0], "");
  first.AddFileRecord(files_[1], "");
  tab_.reset();
  auto hidden = std::make_unique<QWidget>();
  hidden->setObjectName("PPTFileRecord");
  QWidget* panel = nullptr;
  Zuz::Core::CreateGFObjectInContext(Directory::kTermId, Recent::xtml, &panel, hidden.get());
  probe_->GetZuzContext()->FindController<Recent>("PPTFileRecord")->AddFileRecord(files_[2], "");
  hidden.reset();
  Recent& recent = Open();
  EXPECT_EQ(Shown(), (QStringList{"c.key", "b.key", "a.key"}));

  recent.AddFileRecord(files_[4], "");
  Item(1).click();  // Still "c.key" until the redraw.
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].strFilePath, files_[2]);
  ASSERT_TRUE(WaitFor([&] { return Shown().size() == 4; }));
  EXPECT_EQ(Shown().first(), "e.key");
}

}  // namespace
