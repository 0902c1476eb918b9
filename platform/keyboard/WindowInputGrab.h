#pragma once

class QWidget;

// The keyboard and the pointer for a window of ours that takes them without
// taking the focus: a pop-up menu, the screen-region overlay. The toolkit
// asks for them once, as the window shows; while another program holds the
// keyboard at that moment (a window manager busy with a key, a grab the
// display server has not let go of yet), the answer is no for good, and the
// window would hear no key however long it stays open, while what the user
// types goes to the application behind it.
//
// Called right after the window is shown: while the keyboard is refused, it
// is asked for again, with the pointer, every kInputGrabRetryMs, at most
// kInputGrabRetries times, until the window holds it or is hidden. Asking
// while holding them changes nothing. `what` names the window in the one
// console line said when another program never let go.
inline constexpr int kInputGrabRetryMs = 50;
inline constexpr int kInputGrabRetries = 60;
void holdInputWhileShown(QWidget* window, const char* what);
