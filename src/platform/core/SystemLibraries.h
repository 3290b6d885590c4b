#pragma once
// Sanitizer builds (ROLLWAY_SANITIZE) and the system's window and sound libraries, which
// are not ours to mend.
//   - Leak checking (address): Mesa's GL driver and D-Bus (under SDL) keep a few
//     allocations for the life of the process, and the driver is unloaded before the
//     exit-time check, which then cannot say whose they are. keepSystemLibrariesLoaded()
//     pins every library loaded so far until exit, so the check names them and passes
//     over what they hold.
//   - Thread checking: Mesa's software rasteriser and PulseAudio (under OpenAL) hand work
//     to their own threads in ways the checker cannot follow; reports from inside them are
//     passed over.
// Other builds: nothing.

namespace rollway {

// Call once the GL context exists (the driver is loaded by then). Main thread only.
void keepSystemLibrariesLoaded();

}  // namespace rollway
