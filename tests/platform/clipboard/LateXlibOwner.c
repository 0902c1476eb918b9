/* A clipboard owner written as plain Xlib programs (xclip among them) are:
 * with Xlib's default error handler, which ends the program on the first
 * error, such as a write into a window that no longer exists. It makes its
 * format only when first asked, and answers that first request late.
 *
 *   late_xlib_owner --data TARGET=FILE --answer-after-ms MS [--part-bytes N]
 *
 * Prints "ready" once it owns CLIPBOARD. The first request for TARGET is
 * answered MS ms after it came (other requests meanwhile are answered at
 * once, later ones for TARGET too); the data goes in parts of N bytes (INCR)
 * when it is larger than that, each part once the requestor has taken the
 * one before. Prints "answered" once the late answer was written whole and
 * the server took it without an error; an error ends the program first.
 */

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static Display* display;
static Atom targetAtom;
static Atom incrAtom;
static char* data;
static long dataSize;
static long partBytes = 0;

/* The transfer in parts under way, if any. */
static Window partRequestor = None;
static Atom partProperty = None;
static long partOffset = 0;
static int partsAreLate = 0;

static long nowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

static void readFile(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        exit(2);
    fseek(file, 0, SEEK_END);
    dataSize = ftell(file);
    fseek(file, 0, SEEK_SET);
    data = malloc((size_t)dataSize + 1);
    if (fread(data, 1, (size_t)dataSize, file) != (size_t)dataSize)
        exit(2);
    fclose(file);
}

static void notify(const XSelectionRequestEvent* request, Atom property)
{
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request->requestor;
    reply.xselection.selection = request->selection;
    reply.xselection.target = request->target;
    reply.xselection.property = property;
    reply.xselection.time = request->time;
    XSendEvent(display, request->requestor, False, NoEventMask, &reply);
}

static void lateAnswerDone(void)
{
    /* An error of the writes above ends the program inside XSync. */
    XSync(display, False);
    printf("answered\n");
    fflush(stdout);
}

static void answer(const XSelectionRequestEvent* request, int late)
{
    const Atom property = request->property != None ? request->property : request->target;
    if (request->target == XInternAtom(display, "TARGETS", False)) {
        const Atom targets[] = {XInternAtom(display, "TARGETS", False), targetAtom};
        XChangeProperty(display, request->requestor, property, XA_ATOM, 32, PropModeReplace,
                        (const unsigned char*)targets, 2);
        notify(request, property);
    } else if (request->target == targetAtom && partBytes > 0 && dataSize > partBytes &&
               partRequestor == None) {
        const long size = dataSize;
        XSelectInput(display, request->requestor, PropertyChangeMask);
        XChangeProperty(display, request->requestor, property, incrAtom, 32, PropModeReplace,
                        (const unsigned char*)&size, 1);
        notify(request, property);
        partRequestor = request->requestor;
        partProperty = property;
        partOffset = 0;
        partsAreLate = late;
    } else if (request->target == targetAtom) {
        XChangeProperty(display, request->requestor, property, targetAtom, 8, PropModeReplace,
                        (const unsigned char*)data, (int)dataSize);
        notify(request, property);
        if (late)
            lateAnswerDone();
    } else {
        notify(request, None);
    }
    XFlush(display);
}

static void sendPart(void)
{
    const long length = dataSize - partOffset < partBytes ? dataSize - partOffset : partBytes;
    XChangeProperty(display, partRequestor, partProperty, targetAtom, 8, PropModeReplace,
                    (const unsigned char*)data + partOffset, (int)length);
    partOffset += length;
    if (length == 0) {
        XSelectInput(display, partRequestor, NoEventMask);
        partRequestor = None;
        if (partsAreLate)
            lateAnswerDone();
    }
    XFlush(display);
}

int main(int argc, char** argv)
{
    const char* target = NULL;
    long answerAfterMs = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--data") == 0) {
            char* equals = strchr(argv[i + 1], '=');
            if (!equals)
                return 2;
            *equals = '\0';
            target = argv[i + 1];
            readFile(equals + 1);
        } else if (strcmp(argv[i], "--answer-after-ms") == 0) {
            answerAfterMs = atol(argv[i + 1]);
        } else if (strcmp(argv[i], "--part-bytes") == 0) {
            partBytes = atol(argv[i + 1]);
        }
    }
    if (!target)
        return 2;
    display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    targetAtom = XInternAtom(display, target, False);
    incrAtom = XInternAtom(display, "INCR", False);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetWindowAttributes attributes;
    memset(&attributes, 0, sizeof attributes);
    const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0,
                                        CopyFromParent, InputOnly, CopyFromParent, 0, &attributes);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window)
        return 3;
    printf("ready\n");
    fflush(stdout);

    int answeredFirst = 0;
    XSelectionRequestEvent waiting;
    long dueMs = -1;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                const XSelectionRequestEvent* request = &event.xselectionrequest;
                if (request->target == targetAtom && !answeredFirst && dueMs < 0) {
                    waiting = *request;
                    dueMs = nowMs() + answerAfterMs;
                } else {
                    answer(request, 0);
                }
            } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
                       event.xproperty.window == partRequestor &&
                       event.xproperty.atom == partProperty) {
                sendPart();
            }
        }
        if (dueMs >= 0 && nowMs() >= dueMs) {
            dueMs = -1;
            answeredFirst = 1;
            answer(&waiting, 1);
            continue;
        }
        const int descriptor = ConnectionNumber(display);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(descriptor, &readable);
        struct timeval timeout = {0, 20 * 1000};
        select(descriptor + 1, &readable, NULL, NULL, dueMs >= 0 ? &timeout : NULL);
    }
}
