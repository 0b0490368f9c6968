// Asks a window whether it answers, as a window manager does: a _NET_WM_PING every 50 ms, for
// the given seconds, and prints the longest time a ping waited for its answer (one not answered
// counts for as long as it waited). The window is the first viewable one of the given class.
// With a point, it first clicks there (XTest), to put the focus and the cursor in a control.
//
//   wmping CLASS SECONDS [X Y]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleepMs(long ms)
{
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&t, NULL);
}

static int ofClass(Display *display, Window window, const char *name)
{
    XClassHint hint;
    if (!XGetClassHint(display, window, &hint))
        return 0;
    const int same = hint.res_class && strcmp(hint.res_class, name) == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    XWindowAttributes attributes;
    return same && XGetWindowAttributes(display, window, &attributes)
        && attributes.map_state == IsViewable;
}

static Window findWindow(Display *display, Window root, const char *name)
{
    Window parent, *children = NULL, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        if (ofClass(display, children[i], name))
            found = children[i];
    }
    XFree(children);
    return found;
}

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 5) {
        fprintf(stderr, "usage: wmping CLASS SECONDS [X Y]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    const Window root = DefaultRootWindow(display);
    const double start = nowMs();
    Window window;
    while (!(window = findWindow(display, root, argv[1]))) {
        if (nowMs() - start > 30000) {
            fprintf(stderr, "no window of class %s\n", argv[1]);
            return 3;
        }
        sleepMs(10);
    }
    printf("window shown after %.0f ms\n", nowMs() - start);
    if (argc == 5) {
        sleepMs(1000);
        XTestFakeMotionEvent(display, 0, atoi(argv[3]), atoi(argv[4]), 0);
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
        sleepMs(300);
    }
    // The answer goes to the root window, for whoever listens to its structure; a reparented
    // window's and a GTK window's reach only those who listen to its substructure as well.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    enum { kept = 1 << 16 };
    static double sent[kept];
    const double end = nowMs() + atof(argv[2]) * 1000;
    long next = 1, answered = 0;
    double longest = 0, lastSent = 0;
    while (nowMs() < end) {
        if (nowMs() - lastSent >= 50) {
            XEvent event;
            memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long)ping;
            event.xclient.data.l[1] = next;
            event.xclient.data.l[2] = (long)window;
            XSendEvent(display, window, False, NoEventMask, &event);
            XFlush(display);
            sent[next % kept] = lastSent = nowMs();
            ++next;
        }
        struct pollfd wait = {ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, 5);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != ClientMessage || (Atom)event.xclient.data.l[0] != ping)
                continue;
            const long id = event.xclient.data.l[1];
            const double waited = nowMs() - sent[id % kept];
            longest = waited > longest ? waited : longest;
            answered = id > answered ? id : answered;
        }
        if (answered + 1 < next) {
            const double waiting = nowMs() - sent[(answered + 1) % kept];
            longest = waiting > longest ? waiting : longest;
        }
    }
    printf("pings %ld, answered %ld, longest wait %.0f ms\n", next - 1, answered, longest);
    return 0;
}
