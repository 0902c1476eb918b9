/* A text window that copies and pastes the way a busy office program does:
 * it answers its keyboard (and the answers to its own requests) at once,
 * but everything else the server tells it (that it lost the clipboard,
 * other programs' requests for its copy, the window manager's messages)
 * only a while after it came, in the order it came. Its paste key inserts
 * its own copy from memory while it believes it owns the clipboard, and
 * asks the clipboard otherwise. It answers _NET_WM_PING (unless told).
 *
 *   busy_paste_target [--copy TEXT] [--lag-ms MS] [--no-ping] [--no-paste]
 *
 * Copies TEXT at the start, from a window of its own that is not the one
 * that has the keyboard (as toolkits do). With --no-paste its paste key
 * does something else (as Ctrl+V scrolls in Emacs): it never asks for the
 * clipboard. The keyboard focus goes to a window inside its top-level, as
 * GTK puts it. Prints "ready WINDOW" once that window has the keyboard
 * focus, then one line for each change of its text, "text TEXT" (a tab
 * written as \t), "lost the clipboard MS" once it has taken in that another
 * program took the clipboard, "press KEYCODE MS" and "release KEYCODE MS"
 * for each key event it gets, and "paste key MS" for each paste key (MS:
 * the time of the monotonic clock then, in milliseconds). The lag is 300 ms
 * unless told.
 */

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

enum { kMaxText = 4096, kMaxBacklog = 256 };

static Display* display;
static Window window;
static Window focusWindow;
static Window ownerWindow;
static Atom clipboard, targets, utf8, wmProtocols, ping, pasteProperty;
static const char* ownCopy;
static int ownsClipboard = 0;
static int pastes = 1;
static char text[kMaxText];

/* What waits for its turn, with the time it is handled at. */
static XEvent backlog[kMaxBacklog];
static long backlogDue[kMaxBacklog];
static int backlogCount = 0;

static long nowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

static void printText(void)
{
    printf("text ");
    for (const char* c = text; *c; ++c) {
        if (*c == '\t')
            printf("\\t");
        else
            putchar(*c);
    }
    printf("\n");
    fflush(stdout);
}

static void insert(const char* value, size_t length)
{
    const size_t used = strlen(text);
    if (used + length >= kMaxText)
        return;
    memcpy(text + used, value, length);
    text[used + length] = '\0';
    printText();
}

static void eraseOne(void)
{
    size_t used = strlen(text);
    /* One character: UTF-8 continuation bytes go with it. */
    while (used > 0 && (text[used - 1] & 0xc0) == 0x80)
        --used;
    if (used > 0)
        --used;
    text[used] = '\0';
    printText();
}

static void paste(Time time)
{
    printf("paste key %ld\n", nowMs());
    fflush(stdout);
    if (!pastes)
        return;
    if (ownsClipboard) {
        insert(ownCopy, strlen(ownCopy));
        return;
    }
    XConvertSelection(display, clipboard, utf8, pasteProperty, window, time);
    XFlush(display);
}

static void handleKey(XKeyEvent* key)
{
    char typed[32];
    KeySym keysym = NoSymbol;
    const int length = XLookupString(key, typed, sizeof typed, &keysym, NULL);
    if ((key->state & ControlMask) && (keysym == XK_v || keysym == XK_V)) {
        paste(key->time);
    } else if (keysym == XK_BackSpace) {
        eraseOne();
    } else if (keysym == XK_Tab) {
        insert("\t", 1);
    } else if (length > 0 && !(key->state & ControlMask) && (unsigned char)typed[0] >= 0x20) {
        insert(typed, (size_t)length);
    }
}

static void handlePasted(const XSelectionEvent* notify)
{
    if (notify->property == None)
        return;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* value = NULL;
    if (XGetWindowProperty(display, window, notify->property, 0, kMaxText, True, AnyPropertyType,
                           &type, &format, &count, &after, &value) == Success &&
        value) {
        insert((const char*)value, count);
        XFree(value);
    }
}

static void serve(const XSelectionRequestEvent* request)
{
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request->requestor;
    reply.xselection.selection = request->selection;
    reply.xselection.target = request->target;
    reply.xselection.time = request->time;
    reply.xselection.property = None;
    const Atom property = request->property != None ? request->property : request->target;
    if (ownsClipboard && request->target == targets) {
        const Atom offered[] = {targets, utf8, XA_STRING};
        XChangeProperty(display, request->requestor, property, XA_ATOM, 32, PropModeReplace,
                        (const unsigned char*)offered, 3);
        reply.xselection.property = property;
    } else if (ownsClipboard && (request->target == utf8 || request->target == XA_STRING)) {
        XChangeProperty(display, request->requestor, property, request->target, 8, PropModeReplace,
                        (const unsigned char*)ownCopy, (int)strlen(ownCopy));
        reply.xselection.property = property;
    }
    XSendEvent(display, request->requestor, False, NoEventMask, &reply);
}

/* An event whose turn has come. */
static void handleLate(XEvent* event)
{
    if (event->type == SelectionClear && event->xselectionclear.selection == clipboard) {
        ownsClipboard = 0;
        printf("lost the clipboard %ld\n", nowMs());
        fflush(stdout);
    } else if (event->type == SelectionRequest) {
        serve(&event->xselectionrequest);
    } else if (event->type == ClientMessage && event->xclient.message_type == wmProtocols &&
               (Atom)event->xclient.data.l[0] == ping) {
        XEvent pong = *event;
        pong.xclient.window = DefaultRootWindow(display);
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &pong);
    }
    XFlush(display);
}

int main(int argc, char** argv)
{
    long lagMs = 300;
    int answersPing = 1;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--no-ping") == 0)
            answersPing = 0;
        else if (strcmp(argv[i], "--no-paste") == 0)
            pastes = 0;
        else if (i + 1 < argc && strcmp(argv[i], "--copy") == 0)
            ownCopy = argv[++i];
        else if (i + 1 < argc && strcmp(argv[i], "--lag-ms") == 0)
            lagMs = atol(argv[++i]);
    }
    display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    targets = XInternAtom(display, "TARGETS", False);
    utf8 = XInternAtom(display, "UTF8_STRING", False);
    wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    ping = XInternAtom(display, "_NET_WM_PING", False);
    pasteProperty = XInternAtom(display, "BUSY_PASTE_TARGET", False);
    const Window root = DefaultRootWindow(display);

    window = XCreateSimpleWindow(display, root, 40, 40, 320, 60, 0, 0, 0xffffff);
    XStoreName(display, window, "busy paste target");
    XClassHint hint = {"busy-paste-target", "BusyPasteTarget"};
    XSetClassHint(display, window, &hint);
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char*)&pid, 1);
    Atom protocols[] = {XInternAtom(display, "WM_DELETE_WINDOW", False), ping};
    XSetWMProtocols(display, window, protocols, answersPing ? 2 : 1);
    XSelectInput(display, window, KeyPressMask | FocusChangeMask | StructureNotifyMask);
    focusWindow = XCreateWindow(display, window, 0, 0, 320, 60, 0, CopyFromParent, InputOnly,
                                CopyFromParent, 0, NULL);
    XSelectInput(display, focusWindow, KeyPressMask | KeyReleaseMask | FocusChangeMask);
    XMapWindow(display, focusWindow);
    XMapWindow(display, window);

    ownerWindow = XCreateWindow(display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                CopyFromParent, 0, NULL);
    if (ownCopy) {
        XSetSelectionOwner(display, clipboard, ownerWindow, CurrentTime);
        ownsClipboard = XGetSelectionOwner(display, clipboard) == ownerWindow;
        if (!ownsClipboard)
            return 3;
    }

    int ready = 0;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
            case KeyPress:
                printf("press %u %ld\n", event.xkey.keycode, nowMs());
                handleKey(&event.xkey);
                fflush(stdout);
                break;
            case KeyRelease:
                printf("release %u %ld\n", event.xkey.keycode, nowMs());
                fflush(stdout);
                break;
            case SelectionNotify:
                handlePasted(&event.xselection);
                break;
            case MapNotify:
                XSetInputFocus(display, focusWindow, RevertToParent, CurrentTime);
                break;
            case FocusIn:
                /* The window manager focuses the top-level: the focus goes on
                 * inside, as a toolkit moves it. */
                if (event.xfocus.window == window && (event.xfocus.detail == NotifyAncestor ||
                                                      event.xfocus.detail == NotifyNonlinear ||
                                                      event.xfocus.detail == NotifyInferior))
                    XSetInputFocus(display, focusWindow, RevertToParent, CurrentTime);
                if (!ready && event.xfocus.window == focusWindow) {
                    ready = 1;
                    printf("ready %lu\n", (unsigned long)window);
                    fflush(stdout);
                }
                break;
            case SelectionClear:
            case SelectionRequest:
            case ClientMessage:
                if (backlogCount < kMaxBacklog) {
                    backlog[backlogCount] = event;
                    backlogDue[backlogCount] = nowMs() + lagMs;
                    ++backlogCount;
                }
                break;
            default:
                break;
            }
        }
        while (backlogCount > 0 && nowMs() >= backlogDue[0]) {
            XEvent event = backlog[0];
            --backlogCount;
            memmove(backlog, backlog + 1, sizeof backlog[0] * (size_t)backlogCount);
            memmove(backlogDue, backlogDue + 1, sizeof backlogDue[0] * (size_t)backlogCount);
            handleLate(&event);
        }
        const int descriptor = ConnectionNumber(display);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(descriptor, &readable);
        struct timeval timeout = {0, 10 * 1000};
        select(descriptor + 1, &readable, NULL, NULL, backlogCount > 0 ? &timeout : NULL);
    }
}
