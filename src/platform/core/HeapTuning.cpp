#include "platform/core/HeapTuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace rollway {

void tuneHeapForALongRun() {
#ifdef __GLIBC__
    // Setting the threshold also fixes the heap's trim threshold, so a freed top of the
    // heap goes back too.
    mallopt(M_MMAP_THRESHOLD, int(largeBlockBytes));
#endif
}

void returnFreedHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace rollway
