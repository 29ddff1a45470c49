#include "rtc/mistra_base/buffer/buffer.h"

#include <string.h>

namespace mistra {

void ExplicitZeroMemory(void* data, size_t size) {
  if (size != 0) explicit_bzero(data, size);
}

}  // namespace mistra
