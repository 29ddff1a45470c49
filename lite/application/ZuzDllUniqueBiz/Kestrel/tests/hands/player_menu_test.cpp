#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/audio_player_helper.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/framework/edubase/base/platform_type.h"

namespace {

using Zuz::AudioPlayerHelper::CAudioPlayerSelectMenu;
using Mode = ISpeakModeCoreController::ZuzSpeakMode;

// Sharing the system sound while hands are up needs a music player; the menu offers those the system registry lists.
class PlayerMenuTest : public HandsTest {
 protected:
  PlayerMenuTest() { BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_WINDOWS); }
  ~PlayerMenuTest() override { BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_MAC); }
};

TEST_F(PlayerMenuTest, WithoutARegistryNoPlayerIsOfferedAndTheButtonSaysSo) {
  EXPECT_TRUE(CAudioPlayerSelectMenu::GetInstalledPlayerInfo().empty());
  EXPECT_EQ(CAudioPlayerSelectMenu::GetPlayerInstallFullPath("KwMusic"), "");
  EXPECT_EQ(CAudioPlayerSelectMenu::GetPlayerInstallFullPath("nobody"), "");

  // A callback whose owner is gone is never called, one that lives hears "no player" at once.
  CAudioPlayerSelectMenu menu;
  std::vector<QString> chosen;
  CAudioPlayerSelectMenu::Callback late;
  {
    QObject gone;
    late = {&gone, [&](const QString& path) { chosen.push_back("late:" + path); }};
  }
  menu.ShowAudioPlayerSelectMenu(late);
  menu.ShowAudioPlayerSelectMenu({});
  QObject owner;
  menu.ShowAudioPlayerSelectMenu({&owner, [&](const QString& path) { chosen.push_back(path); }});
  EXPECT_EQ(chosen, std::vector<QString>{""});

  speakMode->Change(Mode::SpeakMode_RaiseHands);
  auto& button = Find("AudioAccompanyButton");
  ASSERT_TRUE(button.isCheckable());
  button.setEnabled(true);
  button.click();
  AwaitBox(
      "举手模式下开启伴音功能，需要指定一个音乐播放器；未检测到该电脑上有音乐播放器，请先下载并安装Zoq/网易云/"
      "酷狗/酷我播放器后重试")
      .close();
  EXPECT_FALSE(button.isChecked());
  EXPECT_FALSE(op().IsAccompanyEnable());
}

}  // namespace
