#pragma once

#include <string>
#include <vector>

#include "tests/service/local_service.h"

namespace service {

// The promotional resource that the web service hangs in students' classrooms. "/cgi-proxy/pollet/get_resource" gives
// the configured hook to any signed-in user, "/cgi-proxy/pollet/ack_resource" records each acknowledgement, and the
// animated picture lies at `kPicturePath` on every host.
class Pendants {
 public:
  static constexpr char kResourcePath[] = "/cgi-proxy/pollet/get_resource";
  static constexpr char kAckPath[] = "/cgi-proxy/pollet/ack_resource";
  static constexpr char kPicturePath[] = "/pollet/pendant.gif";

  // What the next resource reply offers; no hook at all while `offered` is false. `pendant` is the text of the hook's
  // "material_contents"."pendant", which `DefaultPendant` fills for the served picture.
  struct Hook {
    bool offered = true;
    int hook_id = 71;
    int material_id = 502;
    std::string module = "live&course pendant";
    std::string pendant;
  };
  // The JSON text of a pendant that shows the served picture at its own size and opens `link` when clicked.
  static std::string DefaultPendant(const std::string& picture_url, const std::string& link, int jump_type = 1);

  // The decoded fields of one request, as they arrived.
  struct Call {
    std::string page;
    std::string resource_filter;  // As sent, still encoded.
    std::string hook_id;
    std::string material_id;
    std::string module;
    std::string actiontype;
  };

  explicit Pendants(LocalService& service);

  // Use them under the service's lock.
  Hook hook;
  std::vector<Call> resource_requests;
  std::vector<Call> acks;
};

}  // namespace service
