// What the library does at load and at release, its application object, and the C boundary where
// an error becomes a message the host can show.
//
// The application object: when the host has no QApplication, the first export that needs one makes
// it. LibExit destroys it again, while the process is whole; a host that never calls LibExit leaves
// it to the end of the process, where it is deliberately not destroyed: at that point parts of Qt it
// needs may already be gone. A host's own QApplication is never touched.
//
// Unloading: from its first working export until LibExit the library holds a reference on its own
// module (SelfReference), so a host that unloads it without LibExit cannot take its code away from
// live Qt objects; it then stays loaded until the process ends. After LibExit it unloads and loads
// again like any library. Report windows opened modelessly stay after LibExit (they are not the
// library's to close), and with them the application object and the library itself, to the end of
// the process.
#pragma once

#include <functional>

namespace library {

// At load: the session module with its connection closed, and the short date format. Nothing
// reaches the database.
void load();
// At release (LibExit): the lookup dialogs, then the session module (closing its connection), then
// the application object the library made, and its reference on itself.
void release();
// At the module's static unload: what is still safe to free (see above).
void unload();

// Makes sure there is an application object for the library's windows (a QApplication is made
// when the host has none; a host's own is kept) and the lookup dialogs' single instances. A host's
// QCoreApplication is kept too: it has no windows, and the errors of the exports go to its error
// output.
void ensureApplication();

// Opens a new pH register window. Modal: after the server clock check, and destroyed before the
// call returns (also when the clock cannot be read). Modeless: shown, and kept until the library is
// unloaded. Without a QApplication there is no window to open: an error says so.
void openReportWindow(bool modal);

// Runs an export's work; any error is shown in the standard error box and the export returns.
void atBoundary(const std::function<void()> &work);

} // namespace library
