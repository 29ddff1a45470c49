/*
 * Works out, for each requested blob, which layers must run and in what order, given the blobs
 * already at hand. Initialize does this for a list of outputs and stores the graphs, which
 * GetCalcGraph later hands out by name; TraceCalcGraph does it for one blob into the caller's own
 * graph. Both rely on TraceCalcGraphImpl and on a set of computed names that grows as layers are
 * placed, so the order of the outputs decides which graph a shared layer lands in.
 */
#include "compute/vqn/net/calc_trace.h"

#include <algorithm>

#include "compute/vqn/base/log.h"
#include "compute/vqn/net/vqn_net.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnNetCalcTrace";

}  // namespace

VqnNetCalcTrace::VqnNetCalcTrace(VqnNet* net) : net_(net) {}

// A layer without inputs counts as ready, a null layer does not.
bool VqnNetCalcTrace::IsAllInputCalced(const VqnLayerPtr& layer, const std::set<std::string>& computed) {
  if (!layer) return false;
  for (const auto& name : layer->input_blob_names)
    if (!computed.count(name)) return false;
  return true;
}

int VqnNetCalcTrace::Initialize(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  std::set<std::string> computed(inputs.begin(), inputs.end());
  if (outputs.empty()) return VQN_OK;
  for (const auto& output : outputs) {
    // Outputs of "Split" layers are forgotten before each trace, so a graph that needs one runs
    // the split itself. The names are collected first because erasing from the set inside the loop
    // would invalidate its iterator.
    std::vector<std::string> behind_split;
    for (const auto& name : computed) {
      VqnLayerPtr producer;
      if (net_->GetProducor(name, producer) != VQN_OK || !producer) {
        VQN_LOGE(kTag, "get producor failed, blob:%s", name.c_str());
        return VQN_ERR_INTERNAL;
      }
      if (producer->layer_type == "Split") behind_split.push_back(name);
    }
    for (const auto& name : behind_split) computed.erase(name);
    auto& graph = calcGraphs[output];
    graph.clear();
    // A blob that is already computed keeps the empty graph made above.
    if (computed.count(output)) continue;
    if (!TraceCalcGraphImpl(output, computed, graph)) {
      VQN_LOGE(kTag, "trace blob %s failed", output.c_str());
      VQN_LOGE(kTag, "trace calc graph failed, ret:%d", VQN_ERR_NO_PRODUCER);
      return VQN_ERR_NO_PRODUCER;
    }
  }
  return VQN_OK;
}

// Depth-first search with an explicit stack: a layer waits there until the producers of its
// missing inputs have been placed.
bool VqnNetCalcTrace::TraceCalcGraphImpl(const std::string& blob, std::set<std::string>& computed,
                                         VqnCalcGraph& graph) {
  VqnLayerPtr producer;
  int ret = net_->GetProducor(blob, producer);
  if (ret != VQN_OK || !producer) {
    VQN_LOGE(kTag, "get producor for blob:%s failed, ret code:%d", blob.c_str(), ret);
    return false;
  }
  std::vector<VqnLayerPtr> stack{producer};
  std::map<VqnLayer*, size_t> end_groups;
  auto single = [](const VqnLayerPtr& layer) {
    return layer->input_blob_names.size() < 2 && layer->output_blob_names.size() < 2;
  };
  auto take = [&](VqnCalcRun& run) {
    VqnLayerPtr layer = stack.back();
    stack.pop_back();
    run.push_back(layer);
    // All outputs are marked at once, so a layer with several is placed only once.
    computed.insert(layer->output_blob_names.begin(), layer->output_blob_names.end());
  };
  while (!stack.empty()) {
    const VqnLayerPtr& top = stack.back();
    if (!IsAllInputCalced(top, computed)) {
      auto missing = std::find_if(top->input_blob_names.begin(), top->input_blob_names.end(),
                                  [&](const std::string& name) { return !computed.count(name); });
      VqnLayerPtr next;
      if (net_->GetProducor(*missing, next) != VQN_OK || !next) return false;
      // A producer that is already waiting on the stack closes a cycle: the blob can never be computed.
      if (std::find(stack.begin(), stack.end(), next) != stack.end()) {
        VQN_LOGE(kTag, "the blob:%s depends on itself", missing->c_str());
        return false;
      }
      stack.push_back(next);
      continue;
    }
    VqnCalcRun run;
    VqnLayer* end_layer = nullptr;
    // Gathers a chain of ready layers into one run. If A feeds B, and B and C feed D, the result
    // is the run A, B, then C, then D alone.
    while (!stack.empty() && IsAllInputCalced(stack.back(), computed)) {
      if (single(stack.back())) {
        take(run);
        continue;
      }
      // A layer with several inputs or outputs does not join a run already begun; it stays on the
      // stack for the next round.
      if (!run.empty()) {
        end_layer = stack.back().get();
      } else {
        take(run);
      }
      break;
    }
    if (!end_layer) {
      graph.push_back({std::move(run)});
    } else {
      auto found = end_groups.find(end_layer);
      if (found == end_groups.end()) {
        graph.emplace_back();
        found = end_groups.emplace(end_layer, graph.size() - 1).first;
      }
      graph[found->second].push_back(std::move(run));
    }
  }
  return computed.count(blob) > 0;
}

// Adds to the caller's set and graph without clearing them; the stored graphs are not touched.
int VqnNetCalcTrace::TraceCalcGraph(const std::vector<std::string>&, const std::string& blob,
                                    std::set<std::string>& computed, VqnCalcGraph& graph) {
  if (computed.count(blob)) return VQN_OK;
  if (!TraceCalcGraphImpl(blob, computed, graph)) {
    VQN_LOGE(kTag, "trace blob %s failed", blob.c_str());
    return VQN_ERR_NO_PRODUCER;
  }
  return VQN_OK;
}

// The pointer leads into the stored map, so a later Initialize for the same output changes what it
// shows.
int VqnNetCalcTrace::GetCalcGraph(const std::vector<std::string>&, const std::string& output,
                                  const VqnCalcGraph** graph) {
  if (calcGraphs.empty()) return VQN_ERR_NOT_INITED;
  auto found = calcGraphs.find(output);
  if (found == calcGraphs.end()) {
    VQN_LOGE(kTag, "no graph for blob:%s", output.c_str());
    return VQN_ERR_INTERNAL;
  }
  *graph = &found->second;
  return VQN_OK;
}

}  // namespace vqn
