// The file drop view: which drags it takes, the outline while one is over
// it, the path it shows and the file it announces.

#include "preferences/system/FileDropZone.h"

#include "ConsoleCapture.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sends synthetic drag events straight to a drop view and checks what it accepts, when it is
// highlighted and what it emits. The fixture writes real files into a temporary directory, and
// files() wraps their paths as file URLs in mime data. drag() then plays an enter and, if that was
// accepted, a drop, noting the highlight between the two. The signal is collected only after a
// test has called listenTo(), so the view can also be run with nobody connected.
struct RecordingReceiver {
    void listenTo(FileDropZone& zone)
    {
        // The zone is both sender and context, so the connection lasts as long as the zone. The
        // lambda holds a bare pointer to this receiver, which therefore must stay in place while
        // drops can still arrive.
        QObject::connect(&zone, &FileDropZone::fileDropped, &zone,
                         [this](const QUrl& fileUrl) { received << fileUrl; });
    }
    QList<QUrl> received;
};

class FileDropZoneTest : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can't be used in a function
        // that returns a value. The file is closed on return, so its bytes are written before a
        // drag names it.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    QString picture()
    {
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The caller owns the result; drag() takes that ownership over.
    static QMimeData* files(const QStringList& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }
    // Enter, then drop when entering was accepted; whether the drop was.
    bool drag(QMimeData* data, bool* entered = nullptr)
    {
        // The events only point at the data, so it has to outlive both of them. Owning it here
        // also frees it when a refused enter returns early.
        std::unique_ptr<QMimeData> owned(data);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        if (entered)
            *entered = enter.isAccepted();
        // Read before the drop, because the highlight is expected to be gone after it. It is set
        // for a refused drag too, where it must be false.
        highlightedWhileOver = view.isHighlighted();
        // Qt sends no drop to a widget that ignored the enter, so none is sent here.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &drop);
        return drop.isAccepted();
    }

    QTemporaryDir dir;
    FileDropZone view;
    RecordingReceiver receiver;
    bool highlightedWhileOver = false;
};

TEST_F(FileDropZoneTest, OnlyLocalImageAndTextFilesAreTaken)
{
    receiver.listenTo(view);
    struct Case {
        const char* name;
        QMimeData* data;
        bool taken;
    };
    auto* text = new QMimeData;
    text->setText(QStringLiteral("just words"));
    auto* colour = new QMimeData;
    colour->setColorData(QColor(Qt::blue));
    auto* image = new QMimeData;
    image->setImageData(QImage(2, 2, QImage::Format_RGB32));
    auto* remote = new QMimeData;
    remote->setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
    // The length 5 is passed for the binary file because its first byte is zero, where a plain C
    // string would end.
    const Case cases[] = {
        {"text", text, false},
        {"colour", colour, false},
        {"image data", image, false},
        {"remote file", remote, false},
        {"binary file", files({file("data.bin", QByteArray("\x00\x01\x02\xff\xfe", 5))}), false},
        {"pdf", files({file("doc.pdf", "%PDF-1.4\n%\xe2\xe3\n")}), false},
        {"folder", files({dir.path()}), false},
        {"missing", files({dir.filePath("gone.txt")}), false},
        {"text file", files({file("note.txt", "words")}), true},
        {"picture", files({picture()}), true},
        {"script", files({file("run.sh", "#!/bin/sh\necho\n")}), true},
    };
    for (const Case& c : cases) {
        bool entered = false;
        const bool taken = drag(c.data, &entered);
        EXPECT_EQ(entered, c.taken) << c.name;
        EXPECT_EQ(taken, c.taken) << c.name;
        EXPECT_EQ(highlightedWhileOver, c.taken) << c.name;
        EXPECT_FALSE(view.isHighlighted()) << c.name;
    }
    // Three rows are taken, and the signals keep the order of the rows, so the text file comes
    // first.
    ASSERT_EQ(receiver.received.size(), 3);
    EXPECT_EQ(receiver.received[0], QUrl::fromLocalFile(dir.filePath("note.txt")));
}

TEST_F(FileDropZoneTest, ADropShowsThePathKeepsTheLastFileAndAnnouncesItOnce)
{
    receiver.listenTo(view);
    const QString first = file("first note.txt", "a");
    const QString second = file("zweite Ü.txt", "b");
    ConsoleCapture console;
    // Two usable files surround a binary one: the drop is still accepted, and the later usable
    // file is the one kept.
    ASSERT_TRUE(drag(files({first, file("skip.bin", QByteArray(8, '\0')), second})));
    const QUrl last = QUrl::fromLocalFile(second);
    EXPECT_EQ(view.fileLocalUrl(), last);
    EXPECT_EQ(view.localPathLabel()->text(), "File Path is " + last.toString(QUrl::FullyEncoded));
    EXPECT_TRUE(view.localPathLabel()->text().startsWith("File Path is file:///"));
    // The space becomes %20, and the letter's two UTF-8 bytes, C3 and 9C, are each escaped.
    EXPECT_TRUE(view.localPathLabel()->text().contains("zweite%20%C3%9C.txt"));
    // Comparing whole lists also checks that two usable files gave one signal, not two.
    EXPECT_EQ(receiver.received, QList<QUrl>{last});
    EXPECT_TRUE(console.lines().contains(QStringLiteral("Conclude here")));
}

TEST_F(FileDropZoneTest, WithoutAReceiverADropStillShowsThePath)
{
    ConsoleCapture console;
    const QString note = file("n.txt", "x");
    ASSERT_TRUE(drag(files({note})));
    EXPECT_EQ(view.fileLocalUrl(), QUrl::fromLocalFile(note));
    EXPECT_TRUE(view.localPathLabel()->text().startsWith("File Path is "));
    EXPECT_TRUE(console.lines().contains(QStringLiteral("Conclude here")));

    // A drag leaving takes the outline away.
    std::unique_ptr<QMimeData> data(files({note}));
    // drag() follows an accepted enter with a drop, so this enter is sent by hand to be ended by a
    // leave instead.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(view.isHighlighted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.isHighlighted());
}

} // namespace
