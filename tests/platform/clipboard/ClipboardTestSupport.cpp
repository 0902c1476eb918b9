/*
 * Runs the helper programs that own, read or paste the clipboard in the tests, and turns their
 * output into values a test can compare. Owners are started through functions that wait for a sign
 * of readiness and hand back an OwnerProcess, which kills its program when it goes. The programs
 * report in lines on standard output, which are taken in only when a helper or getter is called.
 * The rest reads the clipboard under test by polling, and makes images and files as test data.
 */
#include "ClipboardTestSupport.h"

#include "TestSession.h"
#include "Tools.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

void OwnerProcess::stop()
{
    // Empty after a move or an earlier stop(), so the destructor can call this at any time.
    if (!m_process)
        return;
    m_process->kill();
    // Waiting for the end means the program is gone when stop() returns, unless that takes over 5
    // seconds.
    m_process->waitForFinished(5000);
    m_process.reset();
}

OwnerProcess startXclip(const QByteArray& target, const QByteArray& data, const QString& selection)
{
    const QString file = writeTestFile(QStringLiteral("xclip-input"), data);
    OwnerProcess owner(
        startTool(QStringLiteral("xclip"),
                  {QStringLiteral("-quiet"), QStringLiteral("-selection"), selection,
                   QStringLiteral("-t"), QString::fromLatin1(target), QStringLiteral("-i"), file}));
    // xclip says nothing when it owns; ask the server instead.
    waitFor(
        [&] {
            // A second xclip asks the current owner for its target list, so success shows that the
            // first one is answering requests. Each try has its own limit of 2 seconds within the
            // 10 for the whole wait; the owner is returned even if the wait runs out.
            const ToolResult targets =
                runTool(QStringLiteral("xclip"),
                        {QStringLiteral("-o"), QStringLiteral("-selection"), selection,
                         QStringLiteral("-t"), QStringLiteral("TARGETS")},
                        {}, 2000);
            return targets.exitCode == 0 && targets.out.contains(target);
        },
        10000);
    return owner;
}

namespace {

OwnerProcess startReadyOwner(QProcess* process)
{
    OwnerProcess owner(process);
    waitFor([&] { return owner.process()->canReadLine(); }, 10000);
    // Takes the "ready" line out of the stream, so that later reads start with what the owner says
    // afterwards.
    owner.process()->readLine();
    return owner;
}

} // namespace

OwnerProcess startTestOwner(const QStringList& arguments)
{
    return startReadyOwner(
        startTool(builtProgram(QStringLiteral("clipboard_test_owner")), arguments));
}

OwnerProcess startLateXlibOwner(const QStringList& arguments)
{
    // Its input stays open: a line there may tell it to answer.
    auto* process = new QProcess;
    process->start(builtProgram(QStringLiteral("late_xlib_owner")), arguments);
    process->waitForStarted(10000);
    return startReadyOwner(process);
}

namespace {

// The late owner's next line but "asked"; none when none came in time.
std::optional<QByteArray> lateOwnerLine(QProcess* process, int timeoutMs, bool skipAsked)
{
    std::optional<QByteArray> line;
    waitFor(
        [&] {
            // Lines that have arrived are used up before the state is looked at, so the last words
            // of a program that has ended still count. With skipAsked, "asked" is dropped and the
            // loop goes on to the following line.
            while (!line && process->canReadLine()) {
                const QByteArray read = process->readLine().trimmed();
                if (!skipAsked || read != "asked")
                    line = read;
            }
            return line || process->state() == QProcess::NotRunning;
        },
        timeoutMs);
    return line;
}

} // namespace

bool lateOwnerWasAsked(OwnerProcess& owner, int timeoutMs)
{
    // No line in time compares unequal and gives false. The line read is used up either way, so a
    // second call waits for another one.
    return lateOwnerLine(owner.process(), timeoutMs, false) == QByteArray("asked");
}

void tellLateOwnerToAnswer(OwnerProcess& owner)
{
    owner.process()->write("answer\n");
    owner.process()->waitForBytesWritten(5000);
}

std::string lateOwnerAnswer(OwnerProcess& owner, int timeoutMs)
{
    QProcess* process = owner.process();
    // A line wins over the process state: an owner that answered and then ended counts as having
    // answered.
    if (const std::optional<QByteArray> line = lateOwnerLine(process, timeoutMs, true))
        return line->toStdString();
    if (process->state() == QProcess::NotRunning)
        return "it ended with " + std::to_string(process->exitCode()) + ": " +
               process->readAllStandardError().toStdString();
    return "it still waits";
}

// With an empty ownCopy there is no --copy, so the target starts without the clipboard and its
// paste key asks the current owner.
BusyPasteTarget::BusyPasteTarget(const QString& ownCopy, const QStringList& options)
    : m_process(startTool(
          builtProgram(QStringLiteral("busy_paste_target")),
          (ownCopy.isEmpty() ? QStringList() : QStringList{QStringLiteral("--copy"), ownCopy}) +
              options))
{}

QVector<BusyPasteTarget::KeyEvent> BusyPasteTarget::keyEvents()
{
    readLines();
    return m_keys;
}

QVector<qint64> BusyPasteTarget::pasteKeys()
{
    readLines();
    return m_pasteKeys;
}

BusyPasteTarget::~BusyPasteTarget()
{
    m_process->kill();
    m_process->waitForFinished(5000);
}

bool BusyPasteTarget::waitUntilReady()
{
    return waitFor(
        [&] {
            readLines();
            return m_ready;
        },
        20000);
}

QString BusyPasteTarget::text()
{
    readLines();
    return m_text;
}

std::optional<qint64> BusyPasteTarget::lostAt()
{
    readLines();
    return m_lostAt;
}

qint64 BusyPasteTarget::processId() const
{
    return m_process->processId();
}

// Every getter calls this first, so its value is as fresh as the output received so far. Key
// events and paste keys pile up over the object's life, while the text and the time of the loss
// are replaced by the newest line.
void BusyPasteTarget::readLines()
{
    while (m_process->canReadLine()) {
        // canReadLine() promises a whole line, so the one character cut off is its newline.
        const QString line = QString::fromUtf8(m_process->readLine()).chopped(1);
        if (line.startsWith(QLatin1String("ready ")))
            m_ready = true;
        else if (line.startsWith(QLatin1String("text ")))
            m_text = line.mid(5);
        else if (line.startsWith(QLatin1String("lost the clipboard ")))
            m_lostAt = line.mid(19).toLongLong();
        else if (line.startsWith(QLatin1String("paste key ")))
            m_pasteKeys << line.mid(10).toLongLong();
        else if (line.startsWith(QLatin1String("press ")) ||
                 line.startsWith(QLatin1String("release "))) {
            // "press 55 123456" becomes keycode 55, press true, at 123456; a line without exactly
            // three parts is left out.
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() == 3)
                m_keys.append(
                    {parts[1].toUInt(), parts[0] == QLatin1String("press"), parts[2].toLongLong()});
        }
    }
}

qint64 monotonicMilliseconds()
{
    QElapsedTimer now;
    now.start();
    // start() stores the present moment and this gives it relative to the clock's own reference,
    // not to the start, so it can be compared with the times busy_paste_target prints.
    return now.msecsSinceReference();
}

ReadBack xclipRead(const QByteArray& target, const QString& selection)
{
    const ToolResult result =
        runTool(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), selection,
                 QStringLiteral("-t"), QString::fromLatin1(target)},
                {}, 10000);
    return {result.finished && result.exitCode == 0, result.out};
}

std::optional<ClipboardSnapshot> readNow(SystemClipboard& systemClipboard, int timeoutMs)
{
    QObject context;
    std::optional<ClipboardSnapshot> snapshot;
    systemClipboard.readContents(&context, [&](const ClipboardSnapshot& s) { snapshot = s; });
    // Polling the optional works whether the callback runs inside readContents() or later; when
    // time runs out the result is empty.
    waitFor([&] { return snapshot.has_value(); }, timeoutMs);
    return snapshot;
}

bool waitForContent(SystemClipboard& systemClipboard,
                    const std::function<bool(const ClipboardSnapshot&)>& predicate, int timeoutMs)
{
    return waitFor(
        [&] {
            // Readiness is tested first, so the predicate isn't called for content that is still
            // being read.
            return systemClipboard.isContentReady() && predicate(systemClipboard.currentSnapshot());
        },
        timeoutMs);
}

QByteArray noisePng(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels for the same size on every call.
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray tiffImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "TIFF");
    return tiff;
}

QString writeTestFile(const QString& name, const QByteArray& data)
{
    // One counter serves all names, so two calls with the same name get different files and a
    // later one leaves the earlier data alone.
    static int serial = 0;
    const QString path =
        TestSession::instance().root() + QStringLiteral("/") + name + QString::number(++serial);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    // The file is closed, and its buffer written out, as the function returns, so the caller can
    // hand the path to another program at once.
    return path;
}
