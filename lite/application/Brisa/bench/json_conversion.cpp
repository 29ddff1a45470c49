/*
 * Compares the client's conversion between protobuf messages and JSON with protobuf's own
 * json_util, once in each direction. Both benchmarks use the same made-up reply of 200 members,
 * large enough for the repeated fields to outweigh the fixed cost of a call.
 */
#include <google/protobuf/util/json_util.h>

#include "lite/application/Brisa/util/debug/json_conversion.h"
#include "lite/application/eduproto/proto/Cmd0x510.pb.h"
#include "tests/support/bench/ratio.h"

namespace {

using quillon::im::cs::subcmd0x510::RspBody;
namespace peer = google::protobuf::util;

RspBody MemberList() {
  constexpr int kMembers = 200;
  RspBody reply;
  reply.set_uint32_sub_cmd(1);
  auto& page = *reply.mutable_msg_subcmd0x1_rsp_memberpage();
  page.set_uint32_totalcount(kMembers);
  // The fields vary with the index but not between calls: member 5 gets role 1, sex 1 and label 5.
  for (int i = 0; i < kMembers; ++i) {
    auto& member = *page.add_rpt_msg_role_info();
    member.set_uint64_uin(144115200000000000 + i);
    member.set_uint32_role(i % 4);
    member.set_str_nick_name("同学" + std::to_string(i));
    member.set_uint32_sex(i % 2);
    member.set_uint32_label(i % 7);
    member.set_str_remark("三年级二班");
    member.set_uint32_login_type(4);
    member.set_uint32_uid_type(2);
  }
  return reply;
}

void MemberListToJson(benchmark::State& state) {
  const RspBody reply = MemberList();
  test_support::CompareWithPeer(
      state, 1,
      [&] {
        // A fresh string for each run, on both sides, so that neither profits from a buffer that
        // has already grown.
        std::string json;
        Zuz::Debug::PbToJson(reply, json);
      },
      [&] {
        std::string json;
        benchmark::DoNotOptimize(peer::MessageToJsonString(reply, &json).ok());
      });
}
BENCHMARK(MemberListToJson);

void MemberListFromJson(benchmark::State& state) {
  // Each reader gets the text of its own writer, as the two need not write a message in the same
  // form.
  std::string our_json;
  std::string peer_json;
  Zuz::Debug::PbToJson(MemberList(), our_json);
  if (!peer::MessageToJsonString(MemberList(), &peer_json).ok()) return state.SkipWithError("the peer wrote no JSON");
  test_support::CompareWithPeer(
      state, 1,
      [&] {
        RspBody reply;
        Zuz::Debug::JsonToPb(our_json, reply);
      },
      [&] {
        RspBody reply;
        benchmark::DoNotOptimize(peer::JsonStringToMessage(peer_json, &reply).ok());
      });
}
BENCHMARK(MemberListFromJson);

}  // namespace
