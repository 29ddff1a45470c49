/*
 * Checks how VykC_RTMP_SetupURL turns a URL and the options behind it into the link fields of a
 * connection record, and how secrets are masked for logs. Nothing is connected: each case sets up
 * a fresh record and reads back its fields. The second argument gives the address to connect to
 * and the third the URL that is named to the server, which is why most tests pass the same text
 * twice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

namespace {

// Closes the connection in the destructor body, before the unique_ptr member frees the record.
struct Record {
  Record() : rtmp(VykC_RTMP_Alloc()) { VykC_RTMP_Init(rtmp.get(), 0); }
  ~Record() { VykC_RTMP_Close(rtmp.get()); }
  RTMP* operator->() { return rtmp.get(); }
  RTMP* get() { return rtmp.get(); }

  struct Free {
    void operator()(RTMP* rtmp) const { VykC_RTMP_Free(rtmp); }
  };
  std::unique_ptr<RTMP, Free> rtmp;
};

struct Parsed {
  int protocol;
  std::string host;
  unsigned port;
  std::string app;
  std::string playpath;
};

TEST(RtmpUrl, SetUpGivesHostPortAppAndPlayPath) {
  // The scheme sets the default port: 1935, 80 for rtmpt and 443 for rtmps. The app takes up to
  // two path parts, so app/inst/stream.flv gives app/inst and stream, but after ondemand the whole
  // rest is the play path. An .mp4 name loses its extension and gains the mp4: prefix, unless it
  // already has that prefix. A valid %20 is decoded, while %zz stays as it is.
  const std::pair<std::string, Parsed> cases[] = {
      {"rtmp://host/live/stream", {0, "host", 1935, "live", "stream"}},
      {"rtmp://host/live/stream?k=v", {0, "host", 1935, "live", "stream?k=v"}},
      {"rtmp://host:1936/app/inst/stream.flv", {0, "host", 1936, "app/inst", "stream"}},
      {"rtmp://host/vod/media/file.mp4", {0, "host", 1935, "vod/media", "mp4:file"}},
      {"rtmp://host/app/mp4:file.mp4", {0, "host", 1935, "app", "mp4:file.mp4"}},
      {"rtmp://[2001:db8::1]:1935/app/s", {0, "[2001:db8::1]", 1935, "app", "s"}},
      {"rtmp://host/ondemand/foo/bar", {0, "host", 1935, "ondemand", "foo/bar"}},
      {"rtmpt://host/app/s", {RTMP_FEATURE_HTTP, "host", 80, "app", "s"}},
      {"RTMPS://host/app/s", {RTMP_FEATURE_SSL, "host", 443, "app", "s"}},
      {"http://host/app/s", {0, "host", 1935, "app", "s"}},
      {"rtmp://host", {0, "host", 1935, "", ""}},
      {"rtmp://host/app/a%20b", {0, "host", 1935, "app", "a b"}},
      {"rtmp://host/app/a%zzb", {0, "host", 1935, "app", "a%zzb"}},
  };
  for (const auto& [url, expected] : cases) {
    Record record;
    ASSERT_TRUE(VykC_RTMP_SetupURL(record.get(), url.c_str(), url.c_str())) << url;
    EXPECT_EQ(record->link.protocol, expected.protocol) << url;
    EXPECT_EQ(record->link.hostname.view(), expected.host) << url;
    EXPECT_EQ(record->link.port, expected.port) << url;
    EXPECT_EQ(record->link.app.view(), expected.app) << url;
    EXPECT_EQ(record->link.playpath.view(), expected.playpath) << url;
  }
  // The first has no host and the second no scheme. The third argument is valid, so the refusal
  // comes from the connect URL alone.
  for (const char* refused : {"rtmp://", "host/app"}) {
    Record record;
    EXPECT_FALSE(VykC_RTMP_SetupURL(record.get(), refused, "rtmp://host/app/s")) << refused;
  }
}

TEST(RtmpUrl, TheServerUrlNamesTheDomainWhileTheHostIsConnected) {
  Record record;
  ASSERT_TRUE(VykC_RTMP_SetupURL(record.get(), "rtmp://192.0.2.7/live/s", "rtmp://streamhost/live/s?k=v"));
  EXPECT_EQ(record->link.hostname.view(), "192.0.2.7");
  // The play path and the query are left out of the server URL.
  EXPECT_EQ(record->link.server_url.view(), "rtmp://streamhost/live");

  int64_t dns = 0;
  int64_t connect = 0;
  char text[64];
  // Holds the capacity on the way in and the length of the text on the way out.
  int size = sizeof text;
  VykC_getConnResult(record.get(), &dns, &connect, text, &size);
  EXPECT_EQ(dns, -1);
  EXPECT_EQ(connect, -1);
  // Without a connection there is no address to put before the colon, and both times stay at -1.
  EXPECT_EQ(std::string(text, static_cast<size_t>(size)), ":1935");
}

TEST(RtmpUrl, UrlsUpTo2048CharactersAreAccepted) {
  const std::string base = "rtmp://host/live/";
  for (const auto& [length, accepted] : {std::pair{2048, true}, std::pair{2049, false}}) {
    Record record;
    // The base has 17 characters, so 2031 more reach the limit of 2048 and one further is refused.
    const std::string url = base + std::string(static_cast<size_t>(length) - base.size(), 's');
    EXPECT_EQ(VykC_RTMP_SetupURL(record.get(), url.c_str(), url.c_str()), accepted) << length;
  }
}

TEST(RtmpUrl, OptionsFollowTheUrl) {
  const std::pair<const char*, int> flags[] = {
      {" live=Yes", RTMP_LF_LIVE}, {" live=0", 0}, {" live=no", 0}, {" playlist=true", RTMP_LF_PLST}};
  for (const auto& [options, flag] : flags) {
    Record record;
    const std::string url = std::string("rtmp://host/app/s") + options;
    ASSERT_TRUE(VykC_RTMP_SetupURL(record.get(), url.c_str(), url.c_str())) << options;
    // Compares the whole field, so an option that set a further flag would fail too.
    EXPECT_EQ(record->link.flags, flag) << options;
  }

  Record record;
  // O:1 opens an object, NS adds a named string to it and O:0 closes it, leaving one property with
  // one member. A backslash takes exactly two hex digits: \62 is b, which makes a\62c into abc,
  // and \20 is a space. The timeout accepts hex, so 0x10 is 16. Two spaces before an option do no
  // harm.
  const std::string url = "rtmp://host/app/s  conn=O:1 conn=NS:code:a\\62c conn=O:0 timeout=0x10 flashver=F\\20V";
  ASSERT_TRUE(VykC_RTMP_SetupURL(record.get(), url.c_str(), url.c_str()));
  ASSERT_EQ(record->link.extras.props.size(), 1u);
  const AMFObjectProperty& object = record->link.extras.props[0];
  EXPECT_EQ(object.type, AMF_OBJECT);
  ASSERT_EQ(object.object.props.size(), 1u);
  EXPECT_EQ(object.object.props[0].name.view(), "code");
  EXPECT_EQ(object.object.props[0].text.view(), "abc");
  EXPECT_EQ(record->link.timeout, 16);
  EXPECT_EQ(record->link.flash_ver.view(), "F V");

  // In order: a named value outside an object, an unknown option, an escape cut short after one
  // digit, and an unknown value type.
  for (const char* refused : {"rtmp://host/app/s conn=NS:code:abc", "rtmp://host/app/s foo=1",
                              "rtmp://host/app/s app=x\\4", "rtmp://host/app/s conn=Q:1"}) {
    Record other;
    EXPECT_FALSE(VykC_RTMP_SetupURL(other.get(), refused, refused)) << refused;
  }
}

TEST(RtmpUrl, AProxyOptionNamesItsPort) {
  // Without a port of its own, the proxy gets 1080.
  for (const auto& [option, port] : {std::pair{" socks=127.0.0.1:4321", 4321}, std::pair{" socks=proxy.test", 1080}}) {
    Record record;
    const std::string url = std::string("rtmp://host/app/s") + option;
    ASSERT_TRUE(VykC_RTMP_SetupURL(record.get(), url.c_str(), url.c_str()));
    EXPECT_EQ(record->link.socks_port, port) << option;
  }
}

TEST(RtmpUrl, SecretsAreMaskedForLogs) {
  // The mask covers the value up to the next & or the end of the text, and always has six stars,
  // so it does not show the length of the secret.
  EXPECT_EQ(RTMP_MaskSecrets("s?vykSecret=abc&t=1 x"), "s?vykSecret=******&t=1 x");
  EXPECT_EQ(RTMP_MaskSecrets("a?vykSecret=abc"), "a?vykSecret=******");
  EXPECT_EQ(RTMP_MaskSecrets("plain"), "plain");
}

}  // namespace
