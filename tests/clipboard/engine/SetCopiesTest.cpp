#include "clipboard/engine/SetCopies.h"

#include "platform/clipboard/ClipboardSnapshot.h"

#include <gtest/gtest.h>

namespace {

// An editor whose copies may come through a second connection of its
// process, and a browser.
const ClipboardProgram kEditor{101, 0x200000, 0x200007};
const ClipboardProgram kEditorsOtherConnection{101, 0x600000, 0x600001};
const ClipboardProgram kBrowser{102, 0x400000, 0x40000c};
// A program whose process the display doesn't tell.
const ClipboardProgram kTerminal{0, 0x800000, 0x800003};
const ClipboardProgram kUnknown{};

ClipboardSnapshot copyBy(const ClipboardProgram& owner, qint64 changeCount)
{
    ClipboardSnapshot copy;
    copy.changeCount = changeCount;
    copy.owner = owner;
    return copy;
}

} // namespace

TEST(ClipboardProgram, IsOneProgramByItsConnectionOrItsProcess)
{
    const struct {
        ClipboardProgram a, b;
        bool same;
    } cases[] = {
        {kEditor, kEditor, true},
        {kEditor, ClipboardProgram{101, 0x200000, 0x200099}, true}, // another of its windows
        {kEditor, kEditorsOtherConnection, true},
        {kEditor, kBrowser, false},
        {kTerminal, kTerminal, true},
        {kTerminal, ClipboardProgram{0, 0xa00000, 0xa00001}, false},
        {kEditor, kUnknown, false},
        {kUnknown, kUnknown, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.window << " / " << c.b.window);
        EXPECT_EQ(c.a.isSameProgram(c.b), c.same);
        EXPECT_EQ(c.b.isSameProgram(c.a), c.same);
    }
}

// One copy into a set, its Ctrl+C sent at change count 10 to the editor (or
// to a program that can't be told): which copies are its.
TEST(SetCopies, ACopyIntoASetTakesTheCopyOfTheProgramItsKeyWentToMadeAfterIt)
{
    const struct {
        const char* what;
        ClipboardProgram target;
        ClipboardSnapshot copy;
        bool taken;
    } cases[] = {
        {"the editor's, after the key", kEditor, copyBy(kEditor, 11), true},
        {"the editor's, much later", kEditor, copyBy(kEditor, 40), true},
        {"the editor's, through another connection", kEditor, copyBy(kEditorsOtherConnection, 11),
         true},
        {"the browser's", kEditor, copyBy(kBrowser, 11), false},
        {"the editor's, before the key", kEditor, copyBy(kEditor, 10), false},
        {"the browser's, the key's program unknown", kUnknown, copyBy(kBrowser, 11), true},
        {"the browser's, before the key, the key's program unknown", kUnknown, copyBy(kBrowser, 9),
         false},
        {"a copy whose program is unknown", kEditor, copyBy(kUnknown, 11), true},
        {"this process's own write", kEditor,
         [] {
             ClipboardSnapshot write = copyBy(kUnknown, 11);
             write.ownContent = true;
             return write;
         }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetCopies copies;
        const SetCopies::Id id = copies.add(QStringLiteral("Recipes"));
        EXPECT_EQ(copies.newestSet(), QStringLiteral("Recipes"));
        // No copy is its own before its key went out.
        EXPECT_EQ(copies.take(c.copy), std::nullopt);
        copies.sent(id, c.target, 10);
        EXPECT_EQ(copies.take(c.copy),
                  c.taken ? std::optional<QString>(QStringLiteral("Recipes")) : std::nullopt);
        // Taken once only: the copies after it go where copies go. One that
        // was not its own leaves it waiting for its program's.
        EXPECT_EQ(copies.isEmpty(), c.taken);
        EXPECT_EQ(copies.take(copyBy(kEditor, 50)).has_value(), !c.taken);
    }
}

// Copies into two sets: each takes its own program's copy whichever comes
// first; into one program, the copies in the order of the keys. One awaited
// no longer takes nothing.
TEST(SetCopies, SeveralCopiesIntoSetsTakeEachTheirOwn)
{
    {
        SetCopies copies;
        const SetCopies::Id a = copies.add(QStringLiteral("A"));
        copies.sent(a, kEditor, 3);
        const SetCopies::Id b = copies.add(QStringLiteral("B"));
        EXPECT_EQ(copies.newestSet(), QStringLiteral("B"));
        copies.sent(b, kBrowser, 3);
        EXPECT_EQ(copies.take(copyBy(kBrowser, 4)), QStringLiteral("B"));
        EXPECT_EQ(copies.newestSet(), QStringLiteral("A"));
        EXPECT_EQ(copies.take(copyBy(kBrowser, 5)), std::nullopt);
        EXPECT_EQ(copies.take(copyBy(kEditor, 6)), QStringLiteral("A"));
        EXPECT_TRUE(copies.isEmpty());
        EXPECT_EQ(copies.newestSet(), std::nullopt);
    }
    {
        SetCopies copies;
        const SetCopies::Id a = copies.add(QStringLiteral("A"));
        copies.sent(a, kEditor, 3);
        const SetCopies::Id b = copies.add(QStringLiteral("B"));
        copies.sent(b, kEditor, 3);
        EXPECT_EQ(copies.take(copyBy(kEditor, 4)), QStringLiteral("A"));
        EXPECT_EQ(copies.take(copyBy(kEditor, 5)), QStringLiteral("B"));
    }
    {
        SetCopies copies;
        const SetCopies::Id a = copies.add(QStringLiteral("A"));
        copies.sent(a, kEditor, 3);
        const SetCopies::Id b = copies.add(QStringLiteral("B"));
        copies.sent(b, kEditor, 7);
        copies.remove(a);
        // A copy made before B's key is neither's now.
        EXPECT_EQ(copies.take(copyBy(kEditor, 6)), std::nullopt);
        EXPECT_EQ(copies.take(copyBy(kEditor, 8)), QStringLiteral("B"));
    }
}
