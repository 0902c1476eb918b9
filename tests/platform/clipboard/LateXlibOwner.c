/* A clipboard owner written as plain Xlib programs (xclip among them) are:
 * with Xlib's default error handler, which ends the program on the first
 * error, such as a write into a window that no longer exists. It makes its
 * format only when first asked, and answers that first request late.
 *
 *   late_xlib_owner --data TARGET=FILE (--answer-after-ms MS | --answer-when-told)
 *                   [--part-bytes N] [--text OTHER=TEXT]...
 *
 * Prints "ready" once it owns CLIPBOARD. The first request for TARGET is
 * answered MS ms after it came, or once a line comes on its standard input
 * (other requests meanwhile are answered at once, later ones for TARGET
 * too); it prints "asked" when that request comes. The data goes in parts of
 * N bytes (INCR) when it is larger than that, each part once the requestor
 * has taken the one before. Prints "answered" once the late answer was
 * written whole and the server took it without an error; an error ends the
 * program first. Each OTHER target is offered before TARGET and answered at
 * once with its TEXT.
 */

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static Atom targetAtom;
static Atom incrAtom;
static char* data;
static long dataSize;
static long partBytes = 0;

/* The targets answered at once. */
#define MAX_TEXTS 8
static Atom textAtoms[MAX_TEXTS];
static const char* texts[MAX_TEXTS];
static int textCount = 0;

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
    int text = -1;
    for (int i = 0; i < textCount; ++i) {
        if (request->target == textAtoms[i])
            text = i;
    }
    if (request->target == XInternAtom(display, "TARGETS", False)) {
        Atom targets[MAX_TEXTS + 2];
        int count = 0;
        targets[count++] = XInternAtom(display, "TARGETS", False);
        for (int i = 0; i < textCount; ++i)
            targets[count++] = textAtoms[i];
        targets[count++] = targetAtom;
        XChangeProperty(display, request->requestor, property, XA_ATOM, 32, PropModeReplace,
                        (const unsigned char*)targets, count);
        notify(request, property);
    } else if (text >= 0) {
        XChangeProperty(display, request->requestor, property, textAtoms[text], 8, PropModeReplace,
                        (const unsigned char*)texts[text], (int)strlen(texts[text]));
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
    int whenTold = 0;
    char* textArguments[MAX_TEXTS];
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--answer-when-told") == 0) {
            whenTold = 1;
            continue;
        }
        if (i + 1 == argc)
            return 2;
        char* value = argv[++i];
        if (strcmp(argv[i - 1], "--data") == 0) {
            char* equals = strchr(value, '=');
            if (!equals)
                return 2;
            *equals = '\0';
            target = value;
            readFile(equals + 1);
        } else if (strcmp(argv[i - 1], "--answer-after-ms") == 0) {
            answerAfterMs = atol(value);
        } else if (strcmp(argv[i - 1], "--part-bytes") == 0) {
            partBytes = atol(value);
        } else if (strcmp(argv[i - 1], "--text") == 0) {
            char* equals = strchr(value, '=');
            if (!equals || textCount == MAX_TEXTS)
                return 2;
            *equals = '\0';
            textArguments[textCount] = value;
            texts[textCount++] = equals + 1;
        }
    }
    if (!target)
        return 2;
    display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    targetAtom = XInternAtom(display, target, False);
    for (int i = 0; i < textCount; ++i)
        textAtoms[i] = XInternAtom(display, textArguments[i], False);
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
    int asked = 0;
    int told = 0;
    XSelectionRequestEvent waiting;
    long dueMs = -1;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                const XSelectionRequestEvent* request = &event.xselectionrequest;
                if (request->target == targetAtom && !answeredFirst && !asked) {
                    waiting = *request;
                    asked = 1;
                    if (!whenTold)
                        dueMs = nowMs() + answerAfterMs;
                    printf("asked\n");
                    fflush(stdout);
                } else {
                    answer(request, 0);
                }
            } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
                       event.xproperty.window == partRequestor &&
                       event.xproperty.atom == partProperty) {
                sendPart();
            }
        }
        if (asked && !answeredFirst && (whenTold ? told : nowMs() >= dueMs)) {
            answeredFirst = 1;
            answer(&waiting, 1);
            continue;
        }
        const int descriptor = ConnectionNumber(display);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(descriptor, &readable);
        if (whenTold && !told)
            FD_SET(STDIN_FILENO, &readable);
        struct timeval timeout = {0, 20 * 1000};
        const int waitsForTime = asked && !answeredFirst && !whenTold;
        select(descriptor + 1, &readable, NULL, NULL, waitsForTime ? &timeout : NULL);
        if (whenTold && !told && FD_ISSET(STDIN_FILENO, &readable))
            told = 1;
    }
}
