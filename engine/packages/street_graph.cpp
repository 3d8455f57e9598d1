/*
 * Builds a graph of streets from point lists and finds a way through it between two places. route
 * goes straight when the caller's clear test allows it; otherwise it joins each end to the nearest
 * node in sight, runs a shortest-path search between the two and trims needless nodes at the ends.
 * When no way is found it falls back to the destination alone.
 */
#include "engine/packages/street_graph.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace engine {

int StreetGraph::node_at(glm::vec3 p) {
  // A point less than 1 from an existing node reuses it, which is how streets sharing a crossing
  // become connected.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (glm::distance(nodes[i], p) < 1) return int(i);
  nodes.push_back(p);
  return int(nodes.size()) - 1;
}

void StreetGraph::add_street(const std::vector<glm::vec3>& points) {
  int last = -1;
  for (const glm::vec3& p : points) {
    const int n = node_at(p);
    // Neighbouring points merged into one node would make an edge from it to itself.
    if (last >= 0 && last != n) edges.emplace_back(last, n);
    last = n;
  }
}

namespace {
float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// The node nearest to p that p can see; -1 when none.
int nearest_clear(const std::vector<glm::vec3>& nodes, glm::vec3 p, const StreetGraph::Clear& clear, bool towards) {
  std::vector<int> order(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) order[i] = int(i);
  // Height is ignored in the ordering. Sorting first lets the loop below stop at the first node
  // that passes the clear test.
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return flat_distance(nodes[std::size_t(a)], p) < flat_distance(nodes[std::size_t(b)], p); });
  // towards sets the argument order, so clear is asked in the direction of travel: from p to the
  // node at the start, from the node to p at the goal.
  for (int i : order)
    if (towards ? clear(p, nodes[std::size_t(i)]) : clear(nodes[std::size_t(i)], p)) return i;
  return -1;
}
}  // namespace

std::vector<glm::vec3> StreetGraph::route(glm::vec3 from, glm::vec3 to, const Clear& clear) const {
  if (nodes.empty() || clear(from, to)) return {to};
  const int start = nearest_clear(nodes, from, clear, true);
  const int goal = nearest_clear(nodes, to, clear, false);
  if (start < 0 || goal < 0) return {to};

  // Dijkstra over the street lengths; a handful of nodes, so plain and exact.
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> dist(nodes.size(), inf);
  std::vector<int> prev(nodes.size(), -1);
  using Item = std::pair<float, int>;
  // greater puts the shortest distance on top; the default order would give the longest.
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[std::size_t(start)] = 0;
  open.emplace(0.0f, start);
  while (!open.empty()) {
    auto [d, n] = open.top();
    open.pop();
    // Improved nodes are pushed again rather than updated, so older, longer entries are dropped
    // here.
    if (d > dist[std::size_t(n)]) continue;
    if (n == goal) break;
    for (const auto& [a, b] : edges) {
      // Edges are stored once but can be travelled both ways.
      if (a != n && b != n) continue;
      const int m = a == n ? b : a;
      const float nd = d + glm::distance(nodes[std::size_t(n)], nodes[std::size_t(m)]);
      if (nd < dist[std::size_t(m)]) {
        dist[std::size_t(m)] = nd;
        prev[std::size_t(m)] = n;
        open.emplace(nd, m);
      }
    }
  }
  if (dist[std::size_t(goal)] == inf) return {to};
  std::vector<glm::vec3> way{to};
  // Walks back from the goal; the start's prev is still -1, which ends the loop.
  for (int n = goal; n >= 0; n = prev[std::size_t(n)]) way.push_back(nodes[std::size_t(n)]);
  std::reverse(way.begin(), way.end());
  // No going back to a node when the one after it is in sight already, at either end.
  while (way.size() > 2 && clear(from, way[1])) way.erase(way.begin());
  while (way.size() > 2 && clear(way[way.size() - 3], to)) way.erase(way.end() - 2);
  // The result leaves out from and ends with to.
  return way;
}

}  // namespace engine
