#pragma once
// The streets as a graph of waypoints, for whatever finds its way through the city by itself
// (the scenario autopilot): a few points along each street, joined where the streets meet.
#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class StreetGraph : public Behaviour<StreetGraph> {
 public:
  std::vector<glm::vec3> nodes;
  std::vector<std::pair<int, int>> edges;

  /// Adds a street through these points in order; a point within a metre of a known node is that node.
  void add_street(const std::vector<glm::vec3>& points);

  /// Whether a straight run between two points is free.
  using Clear = std::function<bool(glm::vec3 from, glm::vec3 to)>;
  /// The waypoints from `from` to `to`: the nearest node in clear sight of `from`, the shortest way
  /// along the streets, the nearest node in clear sight of `to`, then `to` itself; an end node is
  /// left out when the next point is in sight without it. Just `to` when the straight run is
  /// clear or no way is known.
  std::vector<glm::vec3> route(glm::vec3 from, glm::vec3 to, const Clear& clear) const;

 private:
  int node_at(glm::vec3 p);
};

}  // namespace engine
