/*
 * Asks the host's gates, then puts a transform's result on the system clipboard and plays the
 * sound. run() takes text through the whole sequence; a caller of the write methods has to call
 * passesGates() itself, as they don't.
 */
#include "clipboard/transforms/TransformFrame.h"

#include "clipboard/transforms/ImageTransforms.h"
#include "clipboard/transforms/TransformHost.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/SystemClipboard.h"

#include <QImage>

bool TransformFrame::passesGates(AccessibilityFailure failure)
{
    // When this gate fails, the excluded-application gate is not asked at all.
    if (!m_host.passesAccessibilityGate(failure == AccessibilityFailure::ReturnQuietly))
        return false;
    return !m_host.isFrontmostAppExcluded();
}

void TransformFrame::run(const QString& text, const std::function<QString(const QString&)>& compute,
                         AccessibilityFailure failure)
{
    if (!passesGates(failure))
        return;
    // The computation starts only after both gates have passed, so a refused transform does no
    // work.
    writeText(compute(text));
}

void TransformFrame::writeText(const QString& result, ChangeCount changeCount)
{
    ClipboardContent content;
    content.setString(ClipboardType::String, result);
    write(content);
    // Adopting must follow the write, since the count to be taken as seen is the one the write
    // leaves behind.
    if (changeCount == ChangeCount::Adopt)
        m_host.adoptChangeCount();
    m_host.playPasteSound();
}

bool TransformFrame::writeImage(const QImage& image)
{
    return writeEncodedImage(tiffData(image), pngData(image));
}

bool TransformFrame::writeEncodedImage(const QByteArray& tiff, const QByteArray& png)
{
    // One encoding is enough for a write; an empty one is left off the clipboard.
    if (tiff.isEmpty() && png.isEmpty())
        return false;
    ClipboardContent content;
    if (!tiff.isEmpty())
        content.setData(ClipboardType::TIFF, tiff);
    if (!png.isEmpty())
        content.setData(ClipboardType::PNG, png);
    write(content);
    m_host.playPasteSound();
    return true;
}

void TransformFrame::write(const ClipboardContent& content)
{
    m_host.systemClipboard().writeContent(content);
}
