/* Moves the pointer continuously over a rectangle of the screen, as a hand on a mouse does:
   one motion event every 1/RATE seconds for SECONDS seconds, sweeping to and fro across the
   rectangle and down and up its height, through XTest like a real device.

     pointer_motion X Y WIDTH HEIGHT SECONDS RATE

   Xlib and XTest are loaded at run time, so building needs no X development files. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void* (*open_display_fn)(const char*);
typedef int (*close_display_fn)(void*);
typedef int (*flush_fn)(void*);
typedef int (*fake_motion_fn)(void*, int, int, int, unsigned long);

int main(int argc, char** argv) {
    if (argc != 7) {
        fprintf(stderr, "usage: pointer_motion X Y WIDTH HEIGHT SECONDS RATE\n");
        return 2;
    }
    const int x0 = atoi(argv[1]), y0 = atoi(argv[2]), width = atoi(argv[3]),
              height = atoi(argv[4]);
    const double seconds = atof(argv[5]), rate = atof(argv[6]);
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (xlib == NULL || xtst == NULL || width < 2 || height < 2 || rate <= 0) {
        fprintf(stderr, "pointer_motion: no Xlib/XTest or bad arguments\n");
        return 1;
    }
    open_display_fn open_display = (open_display_fn)dlsym(xlib, "XOpenDisplay");
    close_display_fn close_display = (close_display_fn)dlsym(xlib, "XCloseDisplay");
    flush_fn flush = (flush_fn)dlsym(xlib, "XFlush");
    fake_motion_fn fake_motion = (fake_motion_fn)dlsym(xtst, "XTestFakeMotionEvent");
    void* display = open_display(NULL);
    if (display == NULL || fake_motion == NULL) return 1;

    const long step_ns = (long)(1e9 / rate);
    const long moves = (long)(seconds * rate);
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    int x = 0, y = 0, dx = 7, dy = 3;
    for (long i = 0; i < moves; ++i) {
        fake_motion(display, -1, x0 + x, y0 + y, 0);
        flush(display);
        x += dx;
        y += dy;
        if (x < 0 || x >= width) { dx = -dx; x += 2 * dx; }
        if (y < 0 || y >= height) { dy = -dy; y += 2 * dy; }
        next.tv_nsec += step_ns;
        while (next.tv_nsec >= 1000000000L) { next.tv_nsec -= 1000000000L; ++next.tv_sec; }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
    close_display(display);
    return 0;
}
