// The one translation unit that carries stb_vorbis' implementation.
#include <stb_vorbis.h>
