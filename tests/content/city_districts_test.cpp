// The outer districts are part of the city: their streets are in the street graph, joined to the
// core's, routes reach them, and traffic drives out onto them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/packages/street_graph.h"
#include "engine/physics.h"
#include "engine/packages/traffic.h"
#include "tests/game/city_fixture.h"

namespace {

struct Districts : test_support::City {
  engine::StreetGraph& graph() { return *find("StreetGraph").get_component<engine::StreetGraph>(); }
  static float length(const engine::StreetGraph& g) {
    float sum = 0;
    for (auto [a, b] : g.edges) sum += glm::distance(g.nodes[std::size_t(a)], g.nodes[std::size_t(b)]);
    return sum;
  }
};

// The core's three streets are 900 m in the graph; the city is to be at least four times that.
TEST_F(Districts, TheStreetGraphHoldsAtLeastFourTimesTheCoresStreets) {
  open();
  const float metres = length(graph());
  RecordProperty("street_metres", std::to_string(int(metres)));
  EXPECT_GE(metres, 4 * 900.0f);
}

// Every node is joined to every other: no street of the districts stands apart from the core.
TEST_F(Districts, EveryStreetIsReachableFromTheCore) {
  open();
  const engine::StreetGraph& g = graph();
  std::map<int, std::vector<int>> next;
  for (auto [a, b] : g.edges) {
    next[a].push_back(b);
    next[b].push_back(a);
  }
  std::vector<bool> seen(g.nodes.size(), false);
  std::vector<int> todo{0};
  seen[0] = true;
  while (!todo.empty()) {
    const int n = todo.back();
    todo.pop_back();
    for (int m : next[n])
      if (!seen[std::size_t(m)]) todo.push_back(m), seen[std::size_t(m)] = true;
  }
  for (std::size_t i = 0; i < g.nodes.size(); ++i)
    EXPECT_TRUE(seen[i]) << "node at " << g.nodes[i].x << ", " << g.nodes[i].z << " is cut off";
}

// From the core's main street to the park's corner of the north ring, the way goes by the streets.
TEST_F(Districts, ARouteFromTheCoreToTheRingGoesByTheStreets) {
  open();
  auto clear = [](glm::vec3 a, glm::vec3 b) {
    const glm::vec3 from = a + glm::vec3(0, 1, 0), to = b + glm::vec3(0, 1, 0);
    const float d = glm::distance(from, to);
    return d < 0.01f || !engine::physics().raycast(from, (to - from) / d, d).has_value();
  };
  const auto way = graph().route({0, 0, -50}, {-250, 0, 270}, clear);
  ASSERT_GE(way.size(), 3u);
  for (std::size_t i = 1; i < way.size(); ++i) EXPECT_TRUE(clear(way[i - 1], way[i])) << "leg " << i << " runs through something";
  EXPECT_EQ(way.back(), glm::vec3(-250, 0, 270));
}

// Traffic round a player waiting on the ring road's south side drives there too.
TEST_F(Districts, TrafficDrivesOnTheRingRoad) {
  open();
  walker().object().set_position({150, 0.1f, -262});
  auto& traffic = *gc().get_component<engine::Traffic>();
  traffic.set_enabled(true);
  world.run_seconds(6);
  int on_ring = 0;
  for (const auto& car : traffic.cars())
    if (car.alive() && car->active_in_hierarchy() && std::abs(car->position().z + 268) < 5) ++on_ring;
  EXPECT_GT(on_ring, 0);
}

}  // namespace
