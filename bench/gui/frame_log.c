/* Preloaded into the measured programs: appends "<realtime ns>" to $BENCH_FRAME_LOG each time a
   frame is put on screen (SDL_GL_SwapWindow), then calls SDL's own function. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*) = NULL;
    if (real == NULL) real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real == NULL) {
        /* The selector loads SDL inside its module, out of the global scope: ask SDL's own
           library, which is loaded by then. */
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (sdl != NULL) real = (void (*)(SDL_Window*))dlsym(sdl, "SDL_GL_SwapWindow");
    }
    if (real == NULL) abort();
    real(window);
    const char* path = getenv("BENCH_FRAME_LOG");
    if (path == NULL) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    FILE* log = fopen(path, "a");
    if (log == NULL) return;
    fprintf(log, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fclose(log);
}
