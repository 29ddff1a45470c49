#include "rtc/quic/nimbo/quic/nimbo_client_socket_factory.h"

namespace nimbo {

NimboClientSocketFactory* NimboClientSocketFactory::GetDefaultFactory() {
  static auto* const factory = new DefaultClientSocketFactory;
  return factory;
}

}  // namespace nimbo
