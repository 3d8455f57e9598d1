#pragma once
// Names of the persistent keys, spelled as the store holds them.
#include <string>

namespace keys {

inline constexpr const char* SetPref = "SetPref";
inline constexpr const char* Fly = "Fly";
inline constexpr const char* Mode_Select = "Mode_Select";
inline constexpr const char* UnlockedLevels1 = "UnlockedLevels1";  // level counter of mode 0
inline constexpr const char* UnlockedLevels = "UnlockedLevels";    // level counter of mode 1
inline constexpr const char* SelectedLevelIndex = "SelectedLevelIndex";
inline constexpr const char* Item2 = "Item2";  // cap worn
inline constexpr const char* Item3 = "Item3";  // glasses worn
inline constexpr const char* Item4 = "Item4";  // bag worn
inline constexpr const char* Dollar = "Dollar";  // outfit screen's balance; the broker's reward sets it
inline constexpr const char* Consent_Check = "Consent_Check";  // 1: the first-launch consent panel was accepted
inline constexpr const char* ConsentAd = "ConsentAd";  // the player's answer on the consent controller: 1 yes, 0 withdrawn

/// "Car" followed by the vehicle number: 1 marks the vehicle unlocked and its mission done.
inline std::string Car(int number) { return "Car" + std::to_string(number); }

}  // namespace keys
