#pragma once

#include "clipboard/engine/ClipPaster.h"

#include <QObject>

class Clipboard;

// Pastes the clips queued in Clipboard::arrMuliplePaste one after another,
// each once the application in front has fetched the previous one (at least
// half a second apart), with the multiple-paste sound, and puts the system
// clip back at the end. Both gates are passed before every step. A new run
// cancels the one in progress; a copy made during a run ends it.
class MultiplePaster : public QObject {
    Q_OBJECT
public:
    static constexpr double kStepDelay = 0.5;

    explicit MultiplePaster(Clipboard& clipboard);

    // Starts a run over the clips now queued.
    void pasteMultiple();
    bool isRunning() const { return m_running; }

private:
    void pasteFirstQueuedClip(quint64 run);
    // Sends the paste key of a step whose clip was written, unless a copy
    // replaced it meanwhile.
    void pasteWritten(quint64 run, const ClipPaster::ClipWrite& write, bool stillCurrent);
    void continueMultiplePaste(quint64 run, bool stillCurrent);
    void finish(quint64 run);
    void stop();

    Clipboard& m_clipboard;
    quint64 m_run = 0;
    bool m_running = false;
    bool m_pastedInRun = false;
    qint64 m_lastWrite = -1;
    // The window the run pastes into.
    quint32 m_window = 0;
    // Keeps what is typed meanwhile waiting while the run lasts.
    ClipPaster::PasteToken m_underWay;
};
