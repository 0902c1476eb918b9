#pragma once

// The clip manager window of the running program worked as a hand works it:
// opened from the tray menu, moved, clicked, typed into and dragged from with
// xdotool.

#include "X11Probe.h"

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

class ClipStore;
struct ClipData;
class TessarineProcess;

void moveWindow(uint32_t id, int x, int y);
// A click of the button (1 left, 3 right) at that point of the screen.
void click(QPoint at, const char* button = "1");
// Presses each key in turn ("Return", "ctrl+a").
void pressKeys(std::initializer_list<const char*> keys);
void typeText(const QString& text);
// A drag as a hand makes it, from one point of the screen to another.
void dragWithMouse(QPoint from, QPoint to);

// A text copy for the named set, made at that date (by default now), as the
// store keeps it.
ClipData textCopy(const QString& text, const QString& setName,
                  const QDateTime& date = QDateTime::currentDateTimeUtc());
// Stores the texts into a new set, the first oldest, a second apart.
void storeSet(ClipStore& store, const QString& setName, const QStringList& texts);
// Opens the clip manager from the tray menu (by default its "Open Clip
// Manager" item); its window, or nothing.
std::optional<X11Probe::Window>
openClipManager(TessarineProcess& app, const QStringList& keys = {"Down", "Down", "Return"});
// Moves the clip manager to the screen's left; its new place, or nothing.
QRect moveToTheLeft(TessarineProcess& app, const X11Probe::Window& manager);
