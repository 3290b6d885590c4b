// rollway_trivial_window: the least an SDL2 / OpenGL program does to show a frame, the
// baseline of the launch and memory measures. It opens a 540 x 960 window with the game's
// GL 3.3 core context, clears it and presents; with --hold it keeps presenting frames
// (60 a second) until it is closed or sent SIGTERM.

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <signal.h>
#include <string.h>

static volatile sig_atomic_t stop;
static void onSignal(int s) {
    (void)s;
    stop = 1;
}

int main(int argc, char** argv) {
    int hold = argc > 1 && strcmp(argv[1], "--hold") == 0;
    signal(SIGTERM, onSignal);
    signal(SIGINT, onSignal);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow("trivial", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w) return 1;
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (!gl) return 1;
    SDL_GL_SetSwapInterval(0);
    do {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) stop = 1;
        glClearColor(0.36f, 0.62f, 0.95f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(w);
        if (hold) SDL_Delay(16);
    } while (hold && !stop);
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
