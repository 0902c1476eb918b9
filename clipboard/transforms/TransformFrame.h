#pragma once

#include <QString>

#include <functional>

class ClipboardContent;
class QImage;
class TransformHost;

// The fixed sequence every text transform runs: the accessibility gate, the
// excluded-application gate, the computation, a write that replaces the whole
// pasteboard with the one result, and the paste sound. The change count is
// left alone, so the next poll captures the result as a new clip, unless the
// transform asks to adopt it.
class TransformFrame {
public:
    enum class AccessibilityFailure { TakeHostPath, ReturnQuietly };
    enum class ChangeCount { Leave, Adopt };

    explicit TransformFrame(TransformHost& host) : m_host(host) {}

    // Both gates; false when the transform must stop.
    bool passesGates(AccessibilityFailure failure = AccessibilityFailure::TakeHostPath);
    // Gates, computation, text write and sound.
    void run(const QString& text, const std::function<QString(const QString&)>& compute,
             AccessibilityFailure failure = AccessibilityFailure::TakeHostPath);

    // The writes (steps after the computation), sound included.
    void writeText(const QString& result, ChangeCount changeCount = ChangeCount::Leave);
    // An image result is offered as TIFF and as PNG. False (nothing written,
    // no sound) when the image can't be encoded.
    bool writeImage(const QImage& image);
    // The same write of an image encoded already (on a worker); false when
    // both encodings are empty.
    bool writeEncodedImage(const QByteArray& tiff, const QByteArray& png);

    TransformHost& host() const { return m_host; }

private:
    void write(const ClipboardContent& content);

    TransformHost& m_host;
};
