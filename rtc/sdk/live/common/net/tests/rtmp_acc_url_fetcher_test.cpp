#include "rtc/sdk/live/common/net/rtmp_acc_url_fetcher.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include "platform/task/main_runner.h"
#include "tests/service/live/live_addresses.h"
#include "tests/service/test_service.h"
#include "tests/support/wait.h"

namespace mistra::live {
namespace {

using Fetcher = RTMPAccURLFetcher;
using service::LiveAddresses;

constexpr const char* kServiceUrl = "rtmp://12345.livepush.quillon.test/live/s?vykSecret=abc&k=v";

struct Result {
  Fetcher::ResultCode code;
  std::string message;
  std::list<Fetcher::AccURL> urls;
};

class Recorder : public Fetcher::Client {
 public:
  void OnFetchURLListComplete(Fetcher::ResultCode code, const std::string& message,
                              std::list<Fetcher::AccURL> urls) override {
    results.push_back({code, message, std::move(urls)});
  }
  std::vector<Result> results;
};

class AccUrlFetcher : public testing::Test {
 protected:
  // The result of one fetch.
  Result Fetch(Fetcher::FetchType type, const std::string& url, int channels = 1, bool international = false,
               int strategy = Fetcher::kIPv4First) {
    Recorder recorder;
    Fetcher fetcher(&recorder, platform::task::MainRunner(), international, strategy);
    fetcher.Fetch(type, url, channels);
    EXPECT_TRUE(platform::task::RunMainTasksUntil([&] { return !recorder.results.empty(); }, test_support::kPatience));
    return recorder.results.empty() ? Result{} : recorder.results.front();
  }

  std::vector<service::Request> Requests(const char* host, const char* path) {
    return service_.http().Requests(host, path);
  }

  service::TestService service_;
  LiveAddresses& addresses_ = service_.Use<LiveAddresses>();
};

TEST_F(AccUrlFetcher, OtherServicesUrlsComeBackUnasked) {
  for (const char* url : {"rtmp://other.test/live/s", "rtmp://12345.livepush.quillon.test/a/live/s?vykSecret=abc",
                          "rtmp://letters.livepush.quillon.test/live/s?vykSecret=abc"}) {
    const Result result = Fetch(Fetcher::kPush, url);
    EXPECT_EQ(result.code, Fetcher::kSuccess) << url;
    ASSERT_EQ(result.urls.size(), 1u);
    EXPECT_EQ(result.urls.front().ToString(), "[url:" + std::string(url) + "][ip:null][port:null][type:null]");
  }
  EXPECT_TRUE(Requests("*", "/queryip").empty());
}

TEST_F(AccUrlFetcher, APushQueryNamesTheBusinessAndBuildsCandidates) {
  addresses_.QueuePush(R"({"state":0,"content":{"list":[
      {"ip":"240e::1","port":"1935"},{"ip":"192.0.2.9","port":"1936","type":"2"},
      {"ip":"edge.test","port":"1935"},{"ip":"192.0.2.10"},{"ip":"192.0.2.11","port":"1","type":"9"}]}})");
  const Result result = Fetch(Fetcher::kPush, kServiceUrl, 3);
  EXPECT_EQ(result.code, Fetcher::kSuccess);
  EXPECT_EQ(result.message, "Fetch URL list successful.");
  std::vector<std::string> candidates;
  for (const auto& url : result.urls) candidates.push_back(url.ToString());
  const std::string suffix = "/live/s?vykSecret=abc&k=v&bizid=12345";
  EXPECT_EQ(candidates,
            (std::vector<std::string>{"[url:rtmp://[240e::1]:1935" + suffix + "][ip:240e::1][port:1935][type:TCP]",
                                      "[url:rtmp://192.0.2.9:1936" + suffix + "][ip:192.0.2.9][port:1936][type:QUIC]",
                                      "[url:rtmp://edge.test:1935" + suffix + "][ip:edge.test][port:1935][type:Domain]",
                                      "[url:rtmp://192.0.2.11:1" + suffix + "][ip:192.0.2.11][port:1][type:null]"}));
  const auto requests = Requests(LiveAddresses::kPushHost, "/queryip");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("forward_stream"), std::string(kServiceUrl) + "&bizid=12345");
  EXPECT_EQ(requests[0].Header("request_type"), "3");
  EXPECT_FALSE(requests[0].Header("sdk_version").empty());
  EXPECT_EQ(requests[0].Header("sdk_type"), "");
}

TEST_F(AccUrlFetcher, AnInternationalPushWithoutAWhitelistIsRefused) {
  addresses_.QueuePush(R"({"use":-1})");
  const Result refused = Fetch(Fetcher::kPush, kServiceUrl, 1, true);
  EXPECT_EQ(refused.code, Fetcher::kNotAllowed);
  EXPECT_TRUE(refused.urls.empty());
  EXPECT_EQ(Requests("*", "/queryip").back().Header("sdk_type"), "International");
  addresses_.QueuePush(R"({"use":-1})");
  EXPECT_EQ(Fetch(Fetcher::kPush, kServiceUrl).urls.size(), 1u);
}

TEST_F(AccUrlFetcher, APlayQueryPostsTheStreamAndKeepsTheUsableTransports) {
  addresses_.QueuePlay(R"({"code":0,"pull_addr":[{"rtmp_url":"rtmp://198.51.100.1:1936/live/s","proto":1},
      {"rtmp_url":"rtmp://198.51.100.2/live/s","proto":0},{"rtmp_url":"rtmp://x/live/s"}]})");
  const Result result = Fetch(Fetcher::kPlay, "rtmp://play.test/live/s?vykSecret=abc&bizid=77x&type=9", 3);
  ASSERT_EQ(result.urls.size(), 2u);
  EXPECT_EQ(
      result.urls.front().ToString(),
      "[url:rtmp://198.51.100.1:1936/live/s?vykSecret=abc&bizid=77x&type=9][ip:198.51.100.1][port:1936][type:QUIC]");
  EXPECT_EQ(result.urls.back().ToString(),
            "[url:rtmp://198.51.100.2/live/s?vykSecret=abc&bizid=77x&type=9][ip:198.51.100.2][port:null][type:TCP]");
  const auto request = Requests(LiveAddresses::kPlayHost, "/getpulladdr").back();
  EXPECT_EQ(request.body, R"({"bizid":77,"stream_id":"s","type":1,"vykSecret":"abc"})");
  EXPECT_EQ(request.Header("charsert"), "UTF-8");

  const Result not_pushing = Fetch(Fetcher::kPlay, "rtmp://play.test/live/s?vykSecret=abc");
  EXPECT_EQ(not_pushing.code, Fetcher::kSuccess);
  EXPECT_EQ(not_pushing.message, "Push has not started.(-5)");
  EXPECT_EQ(not_pushing.urls.front().url, "rtmp://play.test/live/s?vykSecret=abc");
}

TEST_F(AccUrlFetcher, FailedQueriesAreRetriedThenTheUrlItselfIsGiven) {
  // Bad answers of every kind, then an answer with only QUIC for a TCP player.
  for (const char* body : {"", "not json", R"({"state":1})", R"({"state":"0"})", R"([1])"}) addresses_.QueuePush(body);
  addresses_.QueuePush("", 503);
  addresses_.QueuePush(R"({"state":0,"content":{"list":"none"}})");
  addresses_.QueuePush(R"({"state":0,"content":{"list":[]}})");
  const Result result = Fetch(Fetcher::kPush, kServiceUrl, 1, false, Fetcher::kIPv4First);
  EXPECT_EQ(result.code, Fetcher::kFailed);
  EXPECT_EQ(result.message, "Fetch URL list failed.");
  EXPECT_EQ(result.urls.front().url, std::string(kServiceUrl) + "&bizid=12345");
  const std::vector<std::string> hosts = addresses_.PushHosts();
  ASSERT_EQ(hosts.size(), 8u);
  EXPECT_EQ(std::count(hosts.begin(), hosts.begin() + 6, LiveAddresses::kPushHost), 6);
  EXPECT_EQ(std::count(hosts.begin() + 6, hosts.end(), LiveAddresses::kPushHostIpv6), 2);

  addresses_.QueuePlay(R"({"code":0,"pull_addr":[{"rtmp_url":"rtmp://198.51.100.1/live/s","proto":1}]})");
  addresses_.QueuePlay(R"({"code":0,"pull_addr":[{"rtmp_url":"rtmp://198.51.100.2/live/s","proto":0}]})");
  const Result tcp = Fetch(Fetcher::kPlay, "rtmp://play.test/live/s?vykSecret=abc", 1, false, Fetcher::kIPv6First);
  ASSERT_EQ(tcp.urls.size(), 1u);
  EXPECT_EQ(tcp.urls.front().ip, "198.51.100.2");
  EXPECT_EQ(addresses_.PlayHosts(),
            (std::vector<std::string>{LiveAddresses::kPlayHostIpv6, LiveAddresses::kPlayHostIpv6}));
}

}  // namespace
}  // namespace mistra::live
