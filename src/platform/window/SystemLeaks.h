#pragma once
// Leak-checking builds (ROLLWAY_SANITIZE=address) and the system's window libraries.
// Mesa's GL driver and D-Bus (under SDL) keep a few allocations for the life of the process
// and the driver is unloaded before the exit-time leak check, which then cannot say whose
// they are. keepSystemLibrariesLoaded() pins every library loaded so far until exit, so
// that the check names them and passes over what they hold. A no-op in other builds.

namespace rollway {

// Call once the GL context exists (the driver is loaded by then). Main thread only.
void keepSystemLibrariesLoaded();

}  // namespace rollway
