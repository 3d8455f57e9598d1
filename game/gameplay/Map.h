#pragma once
// An empty data asset. It has nothing to do with the controller's minimap object
// (GameControl::Map); the namespace keeps the two names apart.

namespace assets {

struct Map {};

}  // namespace assets
