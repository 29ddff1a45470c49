#pragma once

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"
#include "rtc/mistra_base/pb/pb_base.h"

namespace mistra::pb {

// Writes its fields in ascending order of their numbers. Repeated fields are never packed.
class PbEncoder : public PbBase {
 public:
  // Adds a nested message, which may be filled afterwards.
  std::shared_ptr<PbBase> SetMessage(int number) override;
  void SetMessage(int number, std::shared_ptr<PbBase> encoder);

  int BytesSize() const override;
  // False when `length` is less than BytesSize().
  bool Encode(void* output, size_t length) const override;
  CopyOnWriteBuffer Encode() const;

 private:
  template <class Sink>
  void Emit(Sink& sink) const;
};

}  // namespace mistra::pb
