// The stb libraries' code for the web build; the desktop links Debian's libstb instead.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
// stb_vorbis: the header holds its code too (the music is Ogg Vorbis).
#include <stb_vorbis.h>
