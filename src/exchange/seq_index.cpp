/*
 * Answers a [@seq] query by walking the path once without the predicate and grouping the elements
 * reached by their seq. Results are cached under the start node and the step names, so queries for
 * different seq values on one path share one walk. Each cached entry records the tree version it
 * was built from; a Matching call that sees a different version builds the entry again.
 */
#include "exchange/seq_index.h"

namespace exchange {
namespace {

bool Matches(const XmlTree& tree, NodeId node, const LocationStep& step) {
  if (tree.Kind(node) != NodeKind::kElement || tree.Name(node) != step.name) return false;
  if (!step.seq) return true;
  const std::optional<std::string_view> seq = tree.Attribute(node, "seq");
  return seq && *seq == *step.seq;
}

// The steps as a key: their names, the start node, never the literal.
std::string KeyOf(NodeId from, const std::vector<LocationStep>& steps) {
  // Starting at node 3 with steps SERVICIO, BLOQUE_DATOS and grupo_datos gives
  // "3/SERVICIO/BLOQUE_DATOS/grupo_datos".
  std::string key = std::to_string(from);
  for (const LocationStep& step : steps) {
    key += '/';
    key += step.name;
  }
  return key;
}

}  // namespace

// Taking, step by step, the matching children of each node in turn yields
// document order, because the children of distinct parents never interleave.
std::vector<NodeId> WalkSteps(const XmlTree& tree, std::vector<NodeId> parents, const std::vector<LocationStep>& steps) {
  std::vector<NodeId> matched;
  for (const LocationStep& step : steps) {
    matched.clear();
    for (const NodeId parent : parents) {
      for (NodeId node = tree.FirstChild(parent); node != kNoNode; node = tree.NextSibling(node)) {
        if (Matches(tree, node, step)) matched.push_back(node);
      }
    }
    // The matches of this step become the parents of the next one; with no steps the start nodes
    // come back as they are.
    parents.swap(matched);
  }
  return parents;
}

SeqIndex::Found SeqIndex::Find(const XmlTree& tree, NodeId from, const std::vector<LocationStep>& steps) {
  std::vector<LocationStep> unfiltered = steps;
  // steps must not be empty, and Matching also reads the last step's seq, so that step must carry
  // one.
  unfiltered.back().seq.reset();
  Found found;
  found.version = tree.Version();
  for (const NodeId node : WalkSteps(tree, {from}, unfiltered)) {
    // An element without seq is left out of the index, so it never matches any literal.
    if (const std::optional<std::string_view> seq = tree.Attribute(node, "seq")) {
      found.bySeq[std::string(*seq)].push_back(node);
    }
  }
  return found;
}

const std::vector<NodeId>& SeqIndex::Matching(const XmlTree& tree, NodeId from,
                                              const std::vector<LocationStep>& steps) {
  // The shared empty vector lets an absent seq still be returned by reference. A returned
  // reference lasts only until a later call rebuilds that entry.
  static const std::vector<NodeId> kNone;
  const std::string key = KeyOf(from, steps);
  auto entry = found_.find(key);
  if (entry == found_.end()) {
    entry = found_.emplace(key, Find(tree, from, steps)).first;
  } else if (entry->second.version != tree.Version()) {
    entry->second = Find(tree, from, steps);
  }
  const auto group = entry->second.bySeq.find(*steps.back().seq);
  return group == entry->second.bySeq.end() ? kNone : group->second;
}

}  // namespace exchange
