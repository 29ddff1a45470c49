/*
 * Publishes the plug-in's archive through Plugins when constructed.
 */
#include "tests/service/delivery/rtmp_server_plugin.h"

#include "tests/service/delivery/plugins.h"
#include "tests/support/home.h"

namespace service {

RtmpServerPlugin::RtmpServerPlugin(LocalService& service) {
  service.Use<Plugins>().Publish(kName, kVersion, Archive());
}

const std::string& RtmpServerPlugin::Archive() {
  // Read from disk on the first call only; later calls return the same string.
  static const std::string archive = test_support::ReadFile(RTMP_SERVER_ARCHIVE);
  return archive;
}

}  // namespace service
