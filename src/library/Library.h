// What the library does at load and at release, its application object, and the C boundary where
// an error becomes a message the host can show.
#pragma once

#include <functional>

namespace library {

// At load: the session module with its connection closed, and the short date format. Nothing
// reaches the database.
void load();
// At release (LibExit): the lookup dialogs, then the session module (closing its connection).
void release();
// At unload: whatever LibExit did not release, and the application object the library made.
void unload();

// Makes sure there is an application object for the library's windows (a QApplication is made
// when the host has none; a host's own is kept) and the lookup dialogs' single instances.
void ensureApplication();

// Runs an export's work; any error is shown in the standard error box and the export returns.
void atBoundary(const std::function<void()> &work);

} // namespace library
