#pragma once
// Vehicle numbers 0 to 9: each names a parked vehicle, its drivable template, its phone icon, its
// "Car" key and its mission.
namespace vehicles {

inline constexpr int count = 10;

/// 4, 8 and 9 are craft: spawned without car physics, with the craft camera and controls.
inline constexpr bool is_craft(int number) { return number == 4 || number == 8 || number == 9; }

/// Vehicle 0 needs no unlock; the others are free once their "Car" key reads exactly 1.
inline constexpr bool is_unlocked(int number, int car_key_value) { return number == 0 || car_key_value == 1; }

}  // namespace vehicles
