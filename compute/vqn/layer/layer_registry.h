#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/layer/vqn_layer.h"

// Layers are made by type name for a running mode. The table is a list of rows, each a class's factory registered for
// one mode under one or more type names; each family of layers keeps its rows beside its classes (layer_table.h lists
// the families). A row carries the profiles that include it, and each program links one profile (profile.h).
namespace vqn {

using VqnLayerCreator = VqnLayerPtr (*)();
using VqnLayerCreatorMap = std::map<std::string, VqnLayerCreator>;

// Builds a default layer; quantised classes (int8, uint8 and the quantise layers) start with `is_quantized` set.
template <typename Layer, bool kQuantized = false>
VqnLayerPtr CreateLayer() {
  auto layer = std::make_shared<Layer>();
  layer->is_quantized = kQuantized;
  return layer;
}

enum VqnProfile : uint8_t {
  kProfileCurrent = 1,
  kProfileOlder = 2,
  kProfileAll = kProfileCurrent | kProfileOlder,
};

// The profile this program was linked with: compute/vqn/profile/current.cpp or older.cpp.
VqnProfile ActiveProfile();

struct VqnLayerRow {
  VqnRunningMode_ mode;
  VqnLayerCreator create;
  std::array<const char*, 4> names;  // unused entries stay null
  uint8_t profiles = kProfileAll;
};

class VqnLayerRegistry {
 public:
  static VqnLayerRegistry& ShareRegistry();

  // Replaces a creator registered before for the same mode and name.
  int RegisterLayer(VqnRunningMode_ mode, const std::string& type, VqnLayerCreator creator);
  int RegisterRows(std::span<const VqnLayerRow> rows, VqnProfile profile);
  // The mode's map, completed with the creators of less specialised modes (a name the mode has is never replaced).
  VqnLayerCreatorMap GetLayerCreatorMap(VqnRunningMode_ mode);
  // The float class that stands in for a quantised layer that cannot run quantised. Null when there is none.
  VqnLayerCreator GetFp32LayerCreator(VqnRunningMode_ mode, std::string type);
  // The layers the parser inserts ("Quant", "Dequant", "U8Quant", "U8Dequant"): rows of mode
  // VQNRUNNINGMODE_UNKNOWN, kept apart from every mode's map and not counted. Null when the type has none.
  VqnLayerCreator GetInsertedLayerCreator(const std::string& type);
  // Classes registered for a mode, a class with several type names counting once.
  size_t registration_count();

 private:
  void FillFrom(VqnRunningMode_ mode, VqnRunningMode_ source);

  std::mutex mutex_;
  std::map<int32_t, VqnLayerCreatorMap> maps_;
  VqnLayerCreatorMap inserted_;
  size_t registrations_ = 0;
};

// Fills the table once per process; later calls only log.
int VqnLayerMapInit();

}  // namespace vqn
