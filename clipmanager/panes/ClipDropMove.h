#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

class ClipManagerActions;
class ClipManagerState;
class QMimeData;
struct ClipManagerServices;

// Moves a clip dragged from a window's clip list onto one of its clip-set
// rows. The drag names the clip by its stored id under a private type,
// together with this window's key, so only the window's own drag is ever
// taken: another program's data, or a drag from another window, is
// refused. The move goes through the store first; the window follows the
// store's answer, and a move the store did not make is reported and
// reloaded, never shown as done. GUI thread only; no display needed.
class ClipDropMove {
public:
    ClipDropMove(ClipManagerState& state, const ClipManagerServices& services,
                 ClipManagerActions& actions);

    // The private type of a clip dragged inside the window.
    static constexpr const char* kMimeType = "application/x-tessarine-clip-drag";

    // Marks the data as a drag of that clip out of this window's list.
    void markDrag(QMimeData& data, qint64 storeId) const;
    // The stored id of this window's own dragged clip; none for any other data.
    std::optional<qint64> draggedClip(const QMimeData* data) const;
    // Whether the data may be dropped on the set at that place of the list.
    bool canDrop(const QMimeData* data, int targetIndex) const;
    // Moves the clip named by the data into the set at that place. True
    // when the store moved it.
    bool drop(const QMimeData* data, int targetIndex);
    // Moves the clip with that stored id from the selected set into the
    // set at that place. True when the store moved it.
    bool moveClip(qint64 storeId, int targetIndex);

private:
    int sourcePosition(qint64 storeId) const;

    ClipManagerState& m_state;
    const ClipManagerServices& m_services;
    ClipManagerActions& m_actions;
    const QByteArray m_windowKey = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
};
