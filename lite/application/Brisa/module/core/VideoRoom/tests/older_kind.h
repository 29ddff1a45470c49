/*
 * Takes the registered answer to GetClientLiveDetails before replacing it, and sends it on with
 * sdk_type 1. A reply that does not parse passes unchanged.
 */
#pragma once

#include "lite/application/Brisa/module/core/VideoRoom/tests/room_fixture.h"
#include "lite/application/eduproto/proto/zuz_live_gateway.pb.h"

// A classroom whose class the service names as one of the older SDK kind.
class OlderKindTest : public RoomTest {
 protected:
  OlderKindTest() {
    commands_.Handle("GetClientLiveDetails", [answer = commands_.HandlerOf("GetClientLiveDetails")](const auto& call) {
      service::Reply reply = answer(call);
      nexo::media::go_zuz_live_gateway::GetClientLiveDetailsRsp details;
      if (details.ParseFromString(reply.body)) {
        details.mutable_user_sig()->set_sdk_type(1);
        reply.body = details.SerializeAsString();
      }
      return reply;
    });
  }
  // Closes the classrooms while room, a member of this class, still exists.
  ~OlderKindTest() override { CloseClassRooms(); }

  ScriptedRoom room;
};
