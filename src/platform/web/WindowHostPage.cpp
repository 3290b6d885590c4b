#include "platform/window/WindowHost.h"

#include <SDL2/SDL.h>

#include "platform/web/Browser.h"

namespace rollway {

// WebGL 2 on the page's canvas, sized by the page.
void askForGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

// The page's text box: a phone's keyboard types there.
void showScreenKeyboard(bool on) { browser::showKeyboard(on); }

}  // namespace rollway
