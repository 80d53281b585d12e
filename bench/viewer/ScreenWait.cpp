// Times any picture viewer the same way, from outside: starts the program
// and watches the X screen until a block of the marker colour the test
// picture carries is on it, then prints the time in ms and ends the program.
//
//   screen_wait R G B MIN_PIXELS TIMEOUT_MS -- PROGRAM ARGS...
//
// The screen is read whole every few milliseconds (XGetImage of the root
// window), so the figure is when the viewer's frame reached the X server,
// whatever toolkit drew it. Exit status 0 when the marker showed, 1 when it
// did not in time, 2 on a usage or display error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

long countMarker(XImage *img, int r, int g, int b, int tolerance)
{
    long n = 0;
    if (img->bits_per_pixel == 32) { // the usual 24-bit screen: read the rows straight
        for (int y = 0; y < img->height; ++y) {
            const auto *row = reinterpret_cast<const unsigned *>(img->data + long(y) * img->bytes_per_line);
            for (int x = 0; x < img->width; ++x) {
                const unsigned p = row[x];
                const int pr = int((p >> 16) & 0xff), pg = int((p >> 8) & 0xff), pb = int(p & 0xff);
                if (std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance &&
                    std::abs(pb - b) <= tolerance)
                    ++n;
            }
        }
        return n;
    }
    for (int y = 0; y < img->height; ++y) {
        for (int x = 0; x < img->width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            const int pr = int((p >> 16) & 0xff), pg = int((p >> 8) & 0xff), pb = int(p & 0xff);
            if (std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance &&
                std::abs(pb - b) <= tolerance)
                ++n;
        }
    }
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 8 || std::strcmp(argv[6], "--") != 0) {
        std::fprintf(stderr, "usage: screen_wait R G B MIN_PIXELS TIMEOUT_MS -- PROGRAM ARGS...\n");
        return 2;
    }
    const int r = std::atoi(argv[1]), g = std::atoi(argv[2]), b = std::atoi(argv[3]);
    const long minPixels = std::atol(argv[4]);
    const long timeoutMs = std::atol(argv[5]);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen_wait: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attrs;
    XGetWindowAttributes(display, root, &attrs);

    // Nothing of the marker may be on the screen before the program starts.
    if (XImage *before = XGetImage(display, root, 0, 0, unsigned(attrs.width), unsigned(attrs.height),
                                   AllPlanes, ZPixmap)) {
        const long already = countMarker(before, r, g, b, 40);
        XDestroyImage(before);
        if (already >= minPixels) {
            std::fprintf(stderr, "screen_wait: the marker is on the screen already\n");
            return 2;
        }
    }

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[7], argv + 7);
        _exit(127);
    }
    int rc = 1;
    for (;;) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms > double(timeoutMs))
            break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "screen_wait: %s ended before showing the marker\n", argv[7]);
            return 1;
        }
        XImage *img =
            XGetImage(display, root, 0, 0, unsigned(attrs.width), unsigned(attrs.height), AllPlanes, ZPixmap);
        const long seen = img ? countMarker(img, r, g, b, 40) : 0;
        if (img)
            XDestroyImage(img);
        if (seen >= minPixels) {
            const double at =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("%.1f\n", at);
            rc = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(-child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            XCloseDisplay(display);
            return rc;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return rc;
}
