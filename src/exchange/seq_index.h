// The elements a location path reaches just before its [@seq="..."]
// predicate, grouped by their seq. An exchange document is read group by
// group, each step asking for the records of one name; with this index the
// groups under BLOQUE_DATOS are found in one pass, and each later question
// goes straight to the groups of that name. What was found stays valid until
// the tree next changes; then it is found anew.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/location_path.h"
#include "exchange/xml_tree.h"

namespace exchange {

class SeqIndex {
 public:
  // The elements that `steps` (child steps from `from`, the last one bearing
  // the predicate) select, in document order; empty when none does.
  const std::vector<NodeId>& Matching(const XmlTree& tree, NodeId from, const std::vector<LocationStep>& steps);

 private:
  struct Found {
    std::uint64_t version = 0;
    std::map<std::string, std::vector<NodeId>, std::less<>> bySeq;  // UTF-8 seq → elements in document order
  };

  static Found Find(const XmlTree& tree, NodeId from, const std::vector<LocationStep>& steps);

  // By the start node and the steps' names (the predicate's literal left out).
  std::map<std::string, Found, std::less<>> found_;
};

// Walks child steps from one node: the elements they select, in document order.
std::vector<NodeId> WalkSteps(const XmlTree& tree, std::vector<NodeId> from, const std::vector<LocationStep>& steps);

}  // namespace exchange
