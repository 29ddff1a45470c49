#pragma once

#include "rtc/wavo/loggable.h"
#include "rtc/wavo/records/room_params.h"

namespace wavo {

// Reconciles the free JSON text of the room entry parameters with their dedicated fields.
class BizInfoParser final : public Loggable {
 public:
  struct Result {
    int code = 0;
    std::string message;
    bool server_audio_mix = false;
    std::optional<std::string> main_stream_id;
    std::optional<std::string> aux_stream_id;
  };

  explicit BizInfoParser(std::string name) : name_(std::move(name)) {}

  // A text that is no JSON object is left alone, and passes.
  Result CheckAndUpdateBussInfo(WavoInitParams& params) const;
  static void SetOrUpdateMainStreamId(WavoInitParams& params, const std::string& id);
  static void SetOrUpdateAuxStreamId(WavoInitParams& params, const std::string& id);

  std::string ToString() const override { return name_; }

 private:
  const std::string name_;
};

}  // namespace wavo
