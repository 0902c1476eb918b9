#pragma once

#include "store/model/ClipDictionary.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ClipWriter;
class QImage;
class RegionCapture;
class TextRecognizer;
struct TextRecognition;

// What the screen-text capture works with.
struct ScreenTextCaptureServices {
    RegionCapture& regions;
    // Shared with the recognition running on a worker thread.
    std::shared_ptr<TextRecognizer> recognizer;
    ClipWriter& store;
    // Puts a clip dictionary on the clipboard without the capture loop taking
    // it for a new copy. Unset: the clipboard is left alone.
    std::function<void(const ClipDictionary&)> writeClipData;
    // Brings the program to the front with a clip manager window: the one
    // that is open, or a new one when none is. Unset: no window.
    std::function<void()> showClipManager;
    // Tells the user why a selection gave no clip (the recogniser could not
    // run: its module is missing, its language data can't be read...).
    // Unset: the console line alone.
    std::function<void(const QString& why)> showProblem;
};

// Turns a region of the screen that the user selects into a text clip: the
// text read in it becomes the newest clip of History, goes on the clipboard,
// and a clip manager window shows it; when no text can be read, the user is
// told why. Nothing is written to disk: the region's pixels go straight to
// the recogniser. One capture at a time.
class ScreenTextCapture : public QObject {
    Q_OBJECT
public:
    explicit ScreenTextCapture(ScreenTextCaptureServices services, QObject* parent = nullptr);
    ~ScreenTextCapture() override;

    // Lets the user select the region; returns at once. While a capture is
    // under way, a second one is refused with one console line.
    void captureScreenText();
    // Reads the text of the image on a worker thread.
    void recognizeText(const QImage& image);
    // Stores and publishes the text as the newest clip of History.
    void saveRecognizedText(const QString& text);

    bool isBusy() const { return m_busy; }

    static constexpr const char* kNoTextFound = "No text found";

Q_SIGNALS:
    // A capture has ended: its clip was stored, or it was cancelled or failed.
    void captureEnded();

private:
    void recognitionDone(const TextRecognition& result);
    void end();

    ScreenTextCaptureServices m_services;
    bool m_busy = false;
};

// The text of the recognised lines: each line followed by a line feed, in
// the recogniser's order; "No text found" when no line has any text.
QString joinRecognizedText(const QStringList& lines);
