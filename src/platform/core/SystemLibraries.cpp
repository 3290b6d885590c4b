#include "platform/core/SystemLibraries.h"

#if defined(__SANITIZE_ADDRESS__)

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

// What the leak check passes over: allocations made inside these libraries.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libdbus-1.so\n";
}

namespace rollway {

void keepSystemLibrariesLoaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Already loaded: this only marks each one never to be unloaded.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace rollway

#else

#if defined(__SANITIZE_THREAD__)
// What the thread check passes over: races inside the GL driver and PulseAudio (under
// OpenAL), whose own threads synchronise in ways the checker cannot see.
extern "C" const char* __tsan_default_suppressions() {
    return "race:swrast_dri.so\n"
           "race:libpulsecommon\n"
           "race:libpulse.so\n";
}
#endif

namespace rollway {
void keepSystemLibrariesLoaded() {}
}  // namespace rollway

#endif
