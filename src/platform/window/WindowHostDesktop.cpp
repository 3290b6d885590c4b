/*
 * Asks SDL for an OpenGL 3.3 core context and leaves the screen keyboard request with nothing to
 * do.
 */
#include "platform/window/WindowHost.h"

#include <SDL2/SDL.h>

namespace rollway {

void askForGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

void showScreenKeyboard(bool) {}

}  // namespace rollway
