#include "rtc/wavo/protocol/request.h"

#include "rtc/wavo/protocol/packet.h"

namespace wavo {

CopyOnWriteBuffer BuildAccessFrame(HeadType type, EncoderPtr head, EncoderPtr body, int body_field,
                                   uint32_t sdk_app_id) {
  pb::PbEncoder outer_head;
  pb::Set(outer_head, 1, type);
  outer_head.SetMessage(HeadFieldOf(type), std::move(head));

  pb::PbEncoder outer_body;
  if (type == HeadType::kS2CResponse) {
    pb::Set(outer_body, 1, sdk_app_id);
  } else {
    pb::Set(outer_body, 1, static_cast<int32_t>(sdk_app_id));
  }
  if (body_field != 0) outer_body.SetMessage(body_field, body ? std::move(body) : std::make_shared<pb::PbEncoder>());
  return BuildSignalFrame(outer_head.Encode(), outer_body.Encode());
}

}  // namespace wavo
