#include "platform/audio/OpenAlAttributes.h"

#include <AL/efx.h>

namespace rollway {

// No effect sends (the game uses none): each of the context's voices would carry buffers for
// them, about 0.8 MB in all.
void addPlatformAttributes(std::vector<ALCint>& attrs) { attrs.insert(attrs.end(), {ALC_MAX_AUXILIARY_SENDS, 0}); }

}  // namespace rollway
