#pragma once

#include "tests/service/local_service.h"
#include "tests/support/home.h"
#include "tests/support/scoped_environment.h"

namespace service {

// A local service in the test's home, whose settings this process and its children use while it lives.
class TestService : public LocalService {
 public:
  TestService() : LocalService(test_support::Home() / "service"), variable_("CLASSROOM_SETTINGS", settings_file()) {}

 private:
  test_support::ScopedEnvironment variable_;
};

}  // namespace service
