#include "ScreenReader.h"

#include "ChildProcess.h"
#include "TestSession.h"
#include "Tools.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace {

// Orca has taken all its key listeners once their number has not changed
// for this long.
constexpr int kSettleMs = 2000;
// What Orca says once it has started.
const QString kStarted = QStringLiteral("Screen reader on.");

// Orca's own start, less its refusal to run beside another Orca of the same
// user: test programs that run at once each have a session of their own.
// The process keeps the interpreter's name, so that a user's Orca meets no
// test's either. Its debug log is written line by line, so that what it
// has said can be read while it runs.
const char kOrcaLauncher[] = R"(import builtins, runpy, sys
log = sys.argv[1]
sys.argv = ["orca", "--disable", "braille,braille-monitor", "--debug-file=" + log]
main = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")["main"]
main.__globals__["otherOrcas"] = lambda: []
main.__globals__["setProcessName"] = lambda name: None
main.__globals__["open"] = lambda path, mode="r", *rest, **named: builtins.open(
    path, mode, 1, *rest, **named) if path == log else builtins.open(path, mode, *rest, **named)
sys.exit(main())
)";

// A line of Orca's debug log for each utterance: "SPEECH OUTPUT: 'TEXT'",
// then the voice. A line break in the text goes on in an indented line.
const QRegularExpression kUtterance(
    QStringLiteral("SPEECH OUTPUT: '(.*?)'(?: voice=\\w+)? ?(?:\\{|None|$)"),
    QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);

bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

// The address of the session's accessibility bus (started on first ask).
QString accessibilityBus(QDBusConnection& session)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = session.call(ask, QDBus::Block, 10000);
    return address.isValid() ? address.value() : QString();
}

// How many listen to the keys through the accessibility registry (Orca
// takes one for each combination of modifiers); -1 when it can't be told.
int keyListenerCount(const QString& address)
{
    const QString name = QStringLiteral("tessarine-screen-reader-check");
    int count = -1;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"),
            QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
            QStringLiteral("org.a11y.atspi.DeviceEventController"),
            QStringLiteral("GetKeystrokeListeners"));
        const QDBusMessage reply = bus.call(ask, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            // a(souua(iisi)u(bbb)): the listener's bus name and path, its
            // event types, keys, modifiers and mode.
            const QDBusArgument listeners = reply.arguments().constFirst().value<QDBusArgument>();
            count = 0;
            listeners.beginArray();
            while (!listeners.atEnd()) {
                QString owner;
                QDBusObjectPath path;
                uint type = 0, types = 0, modifiers = 0;
                bool synchronous = false, preemptive = false, global = false;
                listeners.beginStructure();
                listeners >> owner >> path >> type >> types;
                listeners.beginArray();
                while (!listeners.atEnd()) {
                    int keycode = 0, keysym = 0, flags = 0;
                    QString keystring;
                    listeners.beginStructure();
                    listeners >> keycode >> keysym >> keystring >> flags;
                    listeners.endStructure();
                }
                listeners.endArray();
                listeners >> modifiers;
                listeners.beginStructure();
                listeners >> synchronous >> preemptive >> global;
                listeners.endStructure();
                listeners.endStructure();
                ++count;
            }
            listeners.endArray();
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return count;
}

} // namespace

ScreenReader::ScreenReader() = default;

ScreenReader::~ScreenReader()
{
    stop();
}

bool ScreenReader::start(QString* error)
{
    TestSession& session = TestSession::instance();
    if (!session.ensureSessionBus()) {
        *error = QStringLiteral("no session bus");
        return false;
    }
    // Speech goes nowhere: ALSA's default device is a null one.
    if (!writeFile(session.home() + QStringLiteral("/.asoundrc"), "pcm.!default { type null }\n") ||
        !writeFile(session.configHome() + QStringLiteral("/speech-dispatcher/speechd.conf"),
                   "AudioOutputMethod \"alsa\"\nDefaultModule espeak-ng\n")) {
        *error = QStringLiteral("speech-dispatcher's settings could not be written");
        return false;
    }
    const QString socket = session.runtimeDir() + QStringLiteral("/speech-dispatcher/speechd.sock");
    m_speech = std::make_unique<ChildProcess>();
    if (!m_speech->start({"speech-dispatcher", "--run-single", "--timeout", "0"})) {
        *error = QStringLiteral("speech-dispatcher could not be started");
        return false;
    }
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(socket) && m_speech->isRunning() && !deadline.hasExpired())
        QThread::msleep(50);
    if (!QFile::exists(socket)) {
        *error = QStringLiteral("speech-dispatcher did not open its socket");
        return false;
    }

    const QString launcher = session.root() + QStringLiteral("/orca-launcher.py");
    if (!writeFile(launcher, kOrcaLauncher)) {
        *error = QStringLiteral("Orca's launcher could not be written");
        return false;
    }
    QDBusConnection sessionBus = QDBusConnection::sessionBus();
    const QString address = accessibilityBus(sessionBus);
    if (address.isEmpty()) {
        *error = QStringLiteral("no accessibility bus");
        return false;
    }
    m_orca = std::make_unique<ChildProcess>();
    const QString log = session.root() + QStringLiteral("/orca-debug.txt");
    m_log = log;
    m_read = 0;
    m_spoken.clear();
    m_heard = 0;
    if (!m_orca->start({"/usr/bin/python3", launcher.toStdString(), log.toStdString()})) {
        *error = QStringLiteral("Orca could not be started");
        return false;
    }
    // Orca takes its listeners one by one, which takes seconds; it has
    // started once their number has stayed the same for a while and it has
    // said so (its last step before it reads what it was told meanwhile: on
    // a busy machine its listeners can stay as they are for seconds before
    // it is done).
    deadline.setRemainingTime(90000);
    int listeners = 0;
    QDeadlineTimer settled(kSettleMs);
    for (;;) {
        const int now = keyListenerCount(address);
        if (now != listeners) {
            listeners = now;
            settled.setRemainingTime(kSettleMs);
        } else if (listeners > 0 && settled.hasExpired() && spoken().contains(kStarted)) {
            return true;
        }
        if (!m_orca->isRunning() || deadline.hasExpired()) {
            *error =
                QStringLiteral("Orca did not come to listen to the keys (its log: %1)").arg(log);
            return false;
        }
        QThread::msleep(100);
    }
}

bool ScreenReader::turnAccessibilityOff()
{
    if (!TestSession::instance().ensureSessionBus())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
        QDBusMessage set = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set << QStringLiteral("org.a11y.Status") << QString::fromLatin1(property)
            << QVariant::fromValue(QDBusVariant(false));
        if (bus.call(set, QDBus::Block, 10000).type() != QDBusMessage::ReplyMessage)
            return false;
    }
    return runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"),
                                             QStringLiteral("AT_SPI_BUS")})
               .exitCode == 0;
}

void ScreenReader::stop()
{
    m_orca.reset();
    m_speech.reset();
}

QStringList ScreenReader::spoken()
{
    QFile file(m_log);
    if (m_log.isEmpty() || !file.open(QIODevice::ReadOnly) || !file.seek(m_read))
        return m_spoken;
    // Whole lines only: Orca may be writing the last one.
    const QByteArray added = file.readAll();
    const qsizetype end = added.lastIndexOf('\n');
    if (end < 0)
        return m_spoken;
    m_read += end + 1;
    QString text = QString::fromUtf8(added.left(end + 1));
    text.replace(QRegularExpression(QStringLiteral("\n {18}")), QStringLiteral("\n"));
    for (const QRegularExpressionMatch& said : kUtterance.globalMatch(text))
        m_spoken << said.captured(1);
    return m_spoken;
}

QStringList ScreenReader::newlySpoken()
{
    const QStringList all = spoken();
    const QStringList added = all.mid(m_heard);
    m_heard = all.size();
    return added;
}

QStringList ScreenReader::heardUntil(const QString& words, int timeoutMs)
{
    QStringList heard;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QStringList now = newlySpoken();
        heard << now;
        for (const QString& utterance : now) {
            if (utterance.contains(words))
                return heard;
        }
        if (deadline.hasExpired())
            return heard;
        QThread::msleep(50);
    }
}

bool ScreenReader::waitToSay(const QStringList& utterances, qsizetype after, int timeoutMs,
                             QStringList* heard)
{
    QStringList since;
    const auto said = [&] {
        since = spoken().mid(after);
        for (qsizetype first = 0; first + utterances.size() <= since.size(); ++first) {
            if (since.mid(first, utterances.size()) == utterances)
                return true;
        }
        return false;
    };
    QDeadlineTimer deadline(timeoutMs);
    bool saidThem = said();
    while (!saidThem && !deadline.hasExpired()) {
        QThread::msleep(100);
        saidThem = said();
    }
    if (heard)
        *heard = since;
    return saidThem;
}
