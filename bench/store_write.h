#pragma once
// Cost of one prefs write as the game does it: one set_int, one committed transaction.
#include <string>

/// Mean microseconds per PrefsStore::set_int over `writes` writes to a fresh file store made in
/// `folder` (removed again afterwards). Negative when no store can be made there.
double measure_store_write_us(const std::string& folder, int writes);
