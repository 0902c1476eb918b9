/*
 * Checks that an event filter asks its callback about posted events of the chosen types and
 * carries out the answer: drop, replace or keep. A small widget records what gets through, and the
 * callback records what it was asked, so the two lists together show where each event went. The
 * filter works only between `start()` and `stop()` or its own destruction.
 */
#include "menus/events/MenuEventFilter.h"

#include "Tools.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Records the keys and other events that reach it.
class Receiver : public QWidget {
public:
    QStringList seen;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            seen << QStringLiteral("key ") + static_cast<QKeyEvent*>(event)->text();
        else if (event->type() == QEvent::User)
            seen << QStringLiteral("user");
        // Passing the event on keeps the widget's normal handling; recording is only an addition.
        return QWidget::event(event);
    }
};

void postKey(QObject* receiver, const QString& text)
{
    // `postEvent` takes ownership and deletes the event after delivery, so it has to be made with
    // `new`.
    QCoreApplication::postEvent(receiver,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text));
}

TEST(MenuEventMonitor, DropsReplacesAndKeepsKeysAndLeavesOtherEventsAlone)
{
    Receiver receiver;
    QStringList asked;
    MenuEventFilter monitor({QEvent::KeyPress}, [&](QObject*, QEvent* event) {
        // The cast holds because the filter is set up for `KeyPress` alone, so no other type is
        // put to the callback.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        asked << text;
        if (text == QLatin1String("d"))
            return MenuEventFilter::Decision::drop();
        if (text == QLatin1String("r"))
            return MenuEventFilter::Decision::replace(std::make_unique<QKeyEvent>(
                QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
        return MenuEventFilter::Decision::keep();
    });
    // Not started: nothing is asked.
    postKey(&receiver, QStringLiteral("k"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked.isEmpty());

    monitor.start();
    postKey(&receiver, QStringLiteral("d"));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    postKey(&receiver, QStringLiteral("k"));
    postKey(&receiver, QStringLiteral("r"));
    // Four entries are awaited: the "k" from before the start, the user event, the second "k" and
    // the "b" that stands in for "r". The dropped "d" leaves none.
    ASSERT_TRUE(waitFor([&] { return receiver.seen.size() >= 4; }, 2000));
    EXPECT_EQ(receiver.seen, (QStringList{QStringLiteral("key k"), QStringLiteral("user"),
                                          QStringLiteral("key k"), QStringLiteral("key b")}));
    // Each event is asked about once, the replacement not at all.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("d"), QStringLiteral("k"), QStringLiteral("r")}));

    // The key that was dropped before now arrives, which shows that the callback no longer
    // decides.
    monitor.stop();
    postKey(&receiver, QStringLiteral("d"));
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.seen.last(), QStringLiteral("key d"));
}

TEST(MenuEventMonitor, StopsWhenItGoesAway)
{
    Receiver receiver;
    int asked = 0;
    {
        MenuEventFilter monitor({QEvent::KeyPress}, [&](QObject*, QEvent*) {
            ++asked;
            return MenuEventFilter::Decision::drop();
        });
        // There is no `stop()` here on purpose: the end of the block has to detach the filter, or
        // the next key would be dropped and counted.
        monitor.start();
    }
    postKey(&receiver, QStringLiteral("x"));
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(receiver.seen, QStringList{QStringLiteral("key x")});
}

} // namespace
