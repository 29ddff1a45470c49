#include <benchmark/benchmark.h>

#include <regex>

#include "tests/e2e/driver/client.h"
#include "tests/service/program/all_features.h"
#include "tests/service/test_service.h"

namespace {

// From the first page window's creation to its first show, as the real client measures and logs it.
void FirstPageCreationToShow(benchmark::State& state) {
  const test_support::ScopedProgramHome home;
  service::TestService service;
  service::UseAllFeatures(service);
  int run = 0;
  for (auto _ : state) {
    e2e::Client client("client" + std::to_string(++run));
    client.Start();
    const std::regex span(R"(CourseListWndCreateToShow useMS:(\d+))");
    std::string log;
    std::smatch found;
    client.Await("the measurement", [&] { return std::regex_search(log = client.Log(), found, span); });
    state.SetIterationTime(std::stod(found[1]) / 1000);
  }
}

BENCHMARK(FirstPageCreationToShow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
