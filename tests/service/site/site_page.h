#pragma once

#include "tests/service/local_service.h"
#include "tests/support/home.h"

namespace service {

// Serves pages/site/<name>.html at the path, on every host.
inline void ServeSitePage(LocalService& service, const std::string& path, const std::string& name) {
  service.http().Route("*", path, [name](const Request&) {
    return Response::Html(
        test_support::ReadFile(test_support::SourcePath("tests/service/pages/site/" + name + ".html")));
  });
}

}  // namespace service
