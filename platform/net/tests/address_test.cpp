#include <gmock/gmock.h>

#include "platform/net/resolver.h"
#include "platform/net/url.h"
#include "tests/service/test_service.h"

namespace platform::net {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(EndPoint, ReadsOnlyWhatItWrites) {
  for (const char* text : {"192.0.2.1:80", "[2001:db8::1]:65535", "0.0.0.0:0"}) {
    EXPECT_EQ(EndPoint::Parse(text).value().ToString(), text);
  }
  for (const char* text : {"", ":", "[:1", "192.0.2.1", "192.0.2:80", "192.0.2.1:65536", "192.0.2.1:-1", "::1:80",
                           "[192.0.2.1]:80", "a.test:80"}) {
    EXPECT_FALSE(EndPoint::Parse(text)) << text;
  }
}

TEST(Url, SplitsIntoPiecesThatStayEncoded) {
  const std::string text = "rtmp://me:p%40ss@[::1]:8443/a/../b%20c?x=1+2&y=%26&x=3&flag#top";
  const auto url = Url::Parse(text);
  ASSERT_TRUE(url) << url.error();
  EXPECT_THAT(*url,
              testing::FieldsAre("rtmp", "me", "p%40ss", "::1", 8443, "/a/../b%20c", "x=1+2&y=%26&x=3&flag", "top"));
  EXPECT_EQ(url->ToString(), text);
  EXPECT_EQ(url->QueryValue("x"), "1 2");
  EXPECT_EQ(url->QueryValue("y"), "&");
  EXPECT_EQ(url->QueryValue("flag"), "");
  EXPECT_EQ(url->QueryValue("z"), std::nullopt);
  EXPECT_EQ(BuildQuery({{"a b", "1+1=2"}, {"c", ""}}), "a%20b=1%2B1%3D2&c=");

  EXPECT_EQ(Url::Parse("HTTPS://a.test")->ToString(), "https://a.test/");
  EXPECT_EQ(Url::Parse("https://a.test")->EffectivePort(), 443);
  EXPECT_EQ(Url::Parse("classroom://join?id=1")->EffectivePort(), 0);
}

TEST(Url, SaysWhatIsWrong) {
  for (const char* text : {"", "a.test/path", "http://", "http://[::1/", "http://a b/", "http://a.test/\r\nX: y"}) {
    EXPECT_FALSE(Url::Parse(text)) << text;
  }
  EXPECT_THAT(Url::Parse("http://a.test:99999/").error(), testing::HasSubstr("Port"));
}

TEST(Resolver, TriesLiteralsThenTheSettingsThenTheSystem) {
  service::TestService service;
  Json::Value hosts;
  hosts["room.test"] = "192.0.2.7";
  service.SetSetting("hosts", hosts);

  EXPECT_THAT(Resolve("2001:db8::5", 1), ElementsAre(EndPoint::Parse("[2001:db8::5]:1")));
  EXPECT_THAT(Resolve("Room.Test", 2), ElementsAre(EndPoint{{192, 0, 2, 7}, 2}));
  EXPECT_THAT(Resolve("room.test", 2, Family::kV6), IsEmpty());
  EXPECT_THAT(LookUpHost("localhost").addresses, Contains(IpAddress::Loopback()));
  EXPECT_THAT(Resolve("", 3), IsEmpty());
  EXPECT_EQ(LocalAddressTowards(IpAddress::Loopback()), IpAddress::Loopback());
}

}  // namespace
}  // namespace platform::net
