#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// Which layers each output blob needs, in an order where every layer follows the producers of its inputs. Layers an
// earlier output needs are not repeated for a later one, except those behind Split layers. A graph is a list of
// groups, a group a list of runs, a run a list of layers.
namespace vqn {

class VqnNet;

using VqnCalcRun = std::vector<VqnLayerPtr>;
using VqnCalcGroup = std::vector<VqnCalcRun>;
using VqnCalcGraph = std::vector<VqnCalcGroup>;

class VqnNetCalcTrace {
 public:
  explicit VqnNetCalcTrace(VqnNet* net);

  // 18 when an input has no producer, 7 when an output cannot be traced (no producer, or a cycle).
  int Initialize(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);
  int GetCalcGraph(const std::vector<std::string>& inputs, const std::string& output, const VqnCalcGraph** graph);
  int TraceCalcGraph(const std::vector<std::string>& inputs, const std::string& blob, std::set<std::string>& computed,
                     VqnCalcGraph& graph);
  bool TraceCalcGraphImpl(const std::string& blob, std::set<std::string>& computed, VqnCalcGraph& graph);
  static bool IsAllInputCalced(const VqnLayerPtr& layer, const std::set<std::string>& computed);

  std::map<std::string, VqnCalcGraph> calcGraphs;

 private:
  VqnNet* net_;
};

}  // namespace vqn
