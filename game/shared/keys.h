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
inline constexpr const char* CalledByNext = "CalledByNext";  // 1: the main menu opens its panel 3 at wake
inline constexpr const char* Music = "Music";  // 1: muted (listener volume 0)
inline constexpr const char* animatorpref = "animatorpref";  // the animated mode card
inline constexpr const char* SkyboxSelection = "SkyboxSelection";  // 0 day, otherwise night
inline constexpr const char* SelectedKey = "SelectedKey";  // text: "KeyA" or "KeyB"
inline constexpr const char* KeyChanged = "KeyChanged";

/// "Car" followed by the vehicle number: 1 marks the vehicle unlocked and its mission done.
inline std::string Car(int number) { return "Car" + std::to_string(number); }

// Selection screens.
inline constexpr const char* coinsreward = "coinsreward";  // coins of the showrooms
inline constexpr const char* selectcar = "selectcar";      // model the vehicle showroom opens on
inline constexpr const char* selectCharactor = "selectCharactor";
inline constexpr const char* Reward = "Reward";            // set once by the character showroom; nothing reads it
inline constexpr const char* Cash = "Cash";                // garage currency
inline constexpr const char* Diamond = "Diamond";          // shown by the garage, never written
inline constexpr const char* firsttimezcar = "firsttimezcar";  // 1 once the garage's price table is written
inline constexpr const char* Carz = "Carz";                // last owned garage car shown
/// Remaining garage price of car i; 0 means owned.
inline std::string costcarz(int i) { return "costcarz" + std::to_string(i); }
/// 1: character n (1..5) of the character showroom is unlocked.
inline std::string Charactor(int n) { return "Charactor" + std::to_string(n); }
/// 1: outfit slot n (2 cap, 3 glasses, 4 bag) is unlocked.
inline std::string Item(int n) { return "Item" + std::to_string(n); }
/// 1: clothing texture n is unlocked.
inline std::string Texture(int n) { return "Texture" + std::to_string(n); }

inline constexpr const char* Rating = "Rating";  // star index last chosen on the rating popup (0 is one star)

}  // namespace keys
