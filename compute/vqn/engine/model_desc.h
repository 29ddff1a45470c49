#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A net described in memory, layer by layer, through the C API; handed to one engine, which owns it from then on.
namespace vqn {

struct VqnModelLayerDesc {
  int Initialize(std::string type_, std::string name_, std::vector<std::string> parameters_,
                 std::vector<std::string> bottoms_, std::vector<std::string> consumers_);

  std::string reserved;
  std::string type;
  std::string name;
  std::string top_name;  // always the name: a described layer has one output
  std::vector<std::string> consumer_names;
  std::vector<std::string> bottom_names;
  std::vector<std::string> parameters;
  std::vector<uint8_t> binary;
};

struct VqnModelFileDesc {
  int Initialize(std::string first_, std::string second_);

  std::string reserved;
  std::string first;
  std::string second;
};

class VqnModelDesc {
 public:
  int AddModelLayerDesc(std::shared_ptr<VqnModelLayerDesc> layer);
  int AddModelFileDesc(std::shared_ptr<VqnModelFileDesc> file);

  std::vector<std::shared_ptr<VqnModelLayerDesc>> layers;
  std::vector<std::shared_ptr<VqnModelFileDesc>> files;
};

}  // namespace vqn
