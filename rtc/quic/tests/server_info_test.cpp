/*
 * Checks how cached server state is written to bytes, read back, stored in files and shared
 * through a factory, and how a connect profile fills its report map. The layout tests build the
 * expected bytes with their own small encoder, so they do not depend on the serialiser they check.
 * The file tests use folders below the test home and a fixed server id. One sample state runs
 * through nearly all of them, so a change to its strings also shifts the byte offsets used for
 * damaging data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "rtc/quic/nimbo/quic/connect_profile.h"
#include "rtc/quic/nimbo/quic/quic_disk_cached_nimbo_server_info_factory.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_server_info.h"
#include "tests/support/home.h"

namespace nimbo {
namespace {

const QuicServerId kServer{"quic.live.quillon.test", 443};

// The lengths 6, 1, 8, 4 and 3 need 2, 3, 0, 0 and 1 bytes of padding, so each possible padding
// occurs. Two more strings of the state stay empty.
QuicNimboServerInfo::State SampleState() {
  QuicNimboServerInfo::State state;
  state.server_config = "ticket";
  state.source_address_token = "t";
  state.certs = {"leaf-der", "root"};
  state.server_config_sig = "sig";
  return state;
}

// Little-endian length, bytes, zero padding to 4.
std::string Word(uint32_t value);

// The outer remainder keeps lengths that are multiples of four from gaining four extra bytes: size
// 6 gets 2 zeros, size 8 gets none.
std::string Field(const std::string& value) {
  std::string out = Word(static_cast<uint32_t>(value.size()));
  out += value;
  out.append((4 - value.size() % 4) % 4, '\0');
  return out;
}

// Lowest byte first, so 2 becomes 02 00 00 00.
std::string Word(uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  return out;
}

TEST(QuicNimboServerInfo, SerialisesInItsFileLayout) {
  QuicNimboServerInfo info("unused");
  *info.mutable_state() = SampleState();
  // The body is the version, five strings, the number of certificates and then the certificates.
  // Here it has 64 bytes, and the length word before it does not count itself.
  const std::string body = Word(2) + Field("ticket") + Field("t") + Field("") + Field("") + Field("sig") + Word(2) +
                           Field("leaf-der") + Field("root");
  const std::string data = info.Serialize();
  EXPECT_EQ(data, Word(static_cast<uint32_t>(body.size())) + body);
  // A one-byte string takes eight bytes.
  EXPECT_EQ(Field("t").size(), 8u);
  // Serialize hands the contents over and leaves the state empty, so a caller that still needs the
  // state has to copy it first.
  EXPECT_EQ(info.state(), QuicNimboServerInfo::State());

  QuicNimboServerInfo parsed("unused");
  ASSERT_TRUE(parsed.Parse(data));
  EXPECT_EQ(parsed.state(), SampleState());
  // Serialising an emptied state gives the empty form.
  EXPECT_EQ(info.Serialize(), QuicNimboServerInfo("unused").Serialize());
}

TEST(QuicNimboServerInfo, RefusesDataItCannotReadAndLeavesTheStateEmpty) {
  QuicNimboServerInfo good("unused");
  *good.mutable_state() = SampleState();
  const std::string data = good.Serialize();
  std::string version_one = data;
  // Byte 4 is the low byte of the version, right after the length word. Only version 2 is
  // accepted, so its neighbours 1 and 3 are both tried.
  version_one[4] = 1;
  std::string version_three = data;
  version_three[4] = 3;
  std::string three_certs = data;
  // The sum skips the length, the version and the five strings and gives 44, the low byte of the
  // certificate count. It then promises three certificates where two follow.
  three_certs[4 + 4 + 12 + 8 + 4 + 4 + 8] = 3;
  QuicNimboServerInfo empty_certs("unused");
  *empty_certs.mutable_state() = QuicNimboServerInfo::State{"a", "b", "", "", {}, "c"};
  const std::string no_certs = empty_certs.Serialize();
  // The last sample stops after 20 bytes, which is just behind the first string: 4 + 4 + 12.
  for (const std::string& bad : {std::string(), version_one, version_three, three_certs, data.substr(0, 20)}) {
    QuicNimboServerInfo info("unused");
    *info.mutable_state() = SampleState();
    // Each info starts with a filled state, so the check below shows that a failed parse clears
    // the old contents too.
    EXPECT_FALSE(info.Parse(bad));
    EXPECT_EQ(info.state(), QuicNimboServerInfo::State());
  }
  QuicNimboServerInfo info("unused");
  ASSERT_TRUE(info.Parse(no_certs));
  EXPECT_TRUE(info.state().certs.empty());
  EXPECT_EQ(info.state().server_config_sig, "c");
}

TEST(QuicNimboServerInfo, PersistsOnceAndLoadsBack) {
  const std::string folder = (test_support::Home() / "cache" / "quic").string();
  QuicNimboServerInfo info(folder);
  *info.mutable_state() = SampleState();
  ASSERT_TRUE(info.Persist(kServer));
  EXPECT_TRUE(std::filesystem::exists(info.FilePath(kServer)));

  QuicNimboServerInfo again(folder);
  *again.mutable_state() = SampleState();
  again.mutable_state()->server_config = "other";
  // The file written above already exists for this server, so the second Persist refuses to
  // replace it. Its state is kept, and the load further down still finds the first contents.
  EXPECT_FALSE(again.Persist(kServer));
  EXPECT_EQ(again.state().server_config, "other");

  QuicNimboServerInfo loaded(folder);
  ASSERT_TRUE(loaded.Load(kServer));
  EXPECT_EQ(loaded.state(), SampleState());
  EXPECT_FALSE(QuicNimboServerInfo(folder).Load({"another.test", 443}));
}

TEST(QuicDiskCachedNimboServerInfoFactory, GivesOneInfoPerServerReadOnce) {
  const std::string folder = (test_support::Home() / "shared").string();
  {
    QuicNimboServerInfo info(folder);
    *info.mutable_state() = SampleState();
    ASSERT_TRUE(info.Persist(kServer));
  }
  QuicDiskCachedNimboServerInfoFactory factory(folder);
  const auto first = factory.GetForServer(kServer);
  // With the file gone, the second request can succeed only from the info the factory already
  // holds.
  std::filesystem::remove(first->FilePath(kServer));
  const auto second = factory.GetForServer(kServer);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->state(), SampleState());
}

TEST(ConnectProfile, ReportsEveryFieldAndTheConnectResultAsTheRtt) {
  std::map<std::string, std::string> report{{"host", "stale"}, {"other", "kept"}};
  ConnectProfile().ReportMap(report);
  // Sixteen entries come from the profile and one is the unrelated key that was there before.
  // Existing entries with the profile's own keys are overwritten.
  EXPECT_EQ(report.size(), 17u);
  EXPECT_EQ(report["other"], "kept");
  EXPECT_EQ(report["host"], "");
  EXPECT_EQ(report["ip"], "");
  EXPECT_EQ(report["rtt_list_str"], "");
  for (const char* key : {"start_time", "end_time", "conn_close_time", "conn_errcode", "conn_close_reason",
                          "data_pending_nums", "port", "quic_version", "total_ping_nums", "total_packets_nums",
                          "total_lost_packets_nums", "public_rest_packet_nums", "lastest_update_rtt"}) {
    EXPECT_EQ(report[key], "0") << key;
  }
  ConnectProfile failed;
  failed.conn_errcode = 67;
  failed.latest_rtt = 12345;
  failed.ReportMap(report);
  // The entry takes its value from conn_errcode; the 12345 in latest_rtt does not appear in it.
  EXPECT_EQ(report["lastest_update_rtt"], "67");
}

}  // namespace
}  // namespace nimbo
