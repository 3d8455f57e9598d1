#pragma once
// The key-value store lives on a folder kept in the browser's IndexedDB (mounted by pre.js). Every
// committed write to it starts a copy of the folder into IndexedDB as soon as the frame that made
// it hands control back to the page; the page counts the copies that completed.
namespace app::web {

/// Where the store and the services' files live in the page.
inline constexpr const char* data_folder = "/data";

/// Watches every SQLite connection opened from now on for commits.
void watch_store_commits();

}  // namespace app::web
