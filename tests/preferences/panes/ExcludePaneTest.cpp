// The Exclude pane: the installed applications listed off the GUI thread,
// sorted, broken entries skipped, every tick stored at once, names of
// applications not listed now kept; and a ticked application in front is
// taken as excluded.

#include "PreferencesDesktop.h"

#include "foundation/utilities/ExcludedApps.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "preferences/exclude/ExcludePane.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Records the thread the listing ran on.
class ListingDesktopApplications : public FakeDesktopApplications {
public:
    QList<ApplicationInfo> installedApplications() const override
    {
        // Written on the thread that does the listing; the test reads it once the pane has
        // reported the listing as done.
        listedOn = QThread::currentThread();
        return FakeDesktopApplications::installedApplications();
    }
    // Mutable because the overridden method is const.
    mutable QThread* listedOn = nullptr;
};

// Makes an entry whose id and path follow from its name: "gedit" gives "gedit.desktop". Without a
// second argument the display name is the name. An empty but non-null "" stays empty, which is how
// an entry without a display name is made.
ApplicationInfo app(const QString& name, const QString& display = QString())
{
    ApplicationInfo info;
    info.name = name;
    info.appId = name + ".desktop";
    info.url = "/usr/share/applications/" + info.appId;
    info.displayName = display.isNull() ? name : display;
    return info;
}

class ExcludePaneTest : public ::testing::Test, protected PreferencesDesktop {
protected:
    // Shows the one pane again on each call and returns once a listing has been reported. The spy
    // comes before prepareToShow(), so it counts only listings reported from this showing on.
    ExcludePane& pane()
    {
        if (!m_pane)
            m_pane = std::make_unique<ExcludePane>(
                PreferencesServices{settings, guiUpdates, alert, listing, systemClipboard});
        QSignalSpy listed(m_pane.get(), &ExcludePane::listed);
        m_pane->prepareToShow();
        EXPECT_TRUE(listed.wait(10000));
        return *m_pane;
    }
    QStringList shownNames()
    {
        QStringList names;
        for (int row = 0; row < m_pane->model()->rowCount(); ++row)
            names << m_pane->model()->item(row, ExcludePane::NameColumn)->text();
        return names;
    }
    // The tick sits in the application column, but names are compared by the name column, which
    // holds what is stored.
    QStringList ticked()
    {
        QStringList names;
        for (int row = 0; row < m_pane->model()->rowCount(); ++row)
            if (m_pane->model()->item(row, ExcludePane::AppColumn)->checkState() == Qt::Checked)
                names << m_pane->model()->item(row, ExcludePane::NameColumn)->text();
        return names;
    }
    // Sets the check state in the model, as a click on the box would. The assertion leaves only
    // this helper when the name isn't listed.
    void tick(const QString& name, bool on)
    {
        const int row = shownNames().indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        m_pane->model()
            ->item(row, ExcludePane::AppColumn)
            ->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Reads through a second Settings object on the same file, so a value that is only in the
    // first one's memory doesn't pass for stored.
    QStringList storedInFile()
    {
        settings.synchronize();
        Settings reader(settings.filePath());
        return reader.stringArrayForKey(DefaultsKey::ExcludedAppsList);
    }

    ListingDesktopApplications listing;
    std::unique_ptr<ExcludePane> m_pane;
};

TEST_F(ExcludePaneTest, ListsSortedOffTheGuiThreadSkippingBrokenEntries)
{
    // Eight entries, of which five are listed: the one without a name, the one with a replacement
    // character and the second "firefox-esr" are dropped.
    listing.setInstalledApplications({
        app("org.gnome.TextEditor", "Text Editor"),
        app("firefox-esr", "Firefox"),
        app(""), // no name
        app(QString("bad") + QChar::ReplacementCharacter + "name"),
        app("Zim"),
        app("alacritty", ""),
        app("firefox-esr", "Firefox again"), // the same entry twice
        app("org.keepassxc.KeePassXC", "KeePassXC"),
    });
    settings.setArray(DefaultsKey::ExcludedAppsList, {"org.keepassxc.KeePassXC", "zim"});
    pane();
    EXPECT_NE(listing.listedOn, nullptr);
    EXPECT_NE(listing.listedOn, QThread::currentThread());
    // Sorted by name without regard to case: a case-sensitive order would put "Zim" first. By
    // display name, "KeePassXC" would come before "Text Editor", the reverse of what is expected
    // here.
    EXPECT_EQ(shownNames(), (QStringList{"alacritty", "firefox-esr", "org.gnome.TextEditor",
                                         "org.keepassxc.KeePassXC", "Zim"}));
    // The name compared is exact: "zim" ticks nothing.
    EXPECT_EQ(ticked(), QStringList{"org.keepassxc.KeePassXC"});
    // An entry without a display name shows its id.
    EXPECT_EQ(m_pane->model()->item(0, ExcludePane::AppColumn)->text(), "alacritty");
}

TEST_F(ExcludePaneTest, EachTickIsStoredAtOnceAndUnlistedNamesAreKept)
{
    listing.setInstalledApplications({app("gedit"), app("xterm"), app("Tk")});
    settings.setArray(DefaultsKey::ExcludedAppsList, {"com.example.Gone", "xterm"});
    pane();
    tick("Tk", true);
    // Ticked applications are stored in row order, and names not listed now follow them: the rows
    // are gedit, Tk, xterm, so "Tk" precedes "xterm" and "com.example.Gone" comes last.
    EXPECT_EQ(storedInFile(), (QStringList{"Tk", "xterm", "com.example.Gone"}));
    tick("xterm", false);
    EXPECT_EQ(storedInFile(), (QStringList{"Tk", "com.example.Gone"}));
    tick("Tk", false);
    EXPECT_EQ(storedInFile(), QStringList{"com.example.Gone"});

    // A ticked application in front is excluded; another isn't.
    tick("gedit", true);
    listing.setFrontmostApplicationNamed("gedit");
    EXPECT_TRUE(isFrontmostAppExcluded(listing, settings));
    listing.setFrontmostApplicationNamed("xterm");
    EXPECT_FALSE(isFrontmostAppExcluded(listing, settings));
}

TEST_F(ExcludePaneTest, AStoredValueThatIsNoListOfStringsTicksNothingAndIsReplacedByATick)
{
    // A bare string, a number, and a list with one string among other values.
    const QVariant values[] = {QVariant("gedit"), QVariant(42),
                               QVariant(QVariantList{QVariant(7), QVariant("gedit")})};
    listing.setInstalledApplications({app("gedit"), app("xterm")});
    for (const QVariant& value : values) {
        settings.setObject(DefaultsKey::ExcludedAppsList, value);
        pane();
        // Only the list yields names: its 7 is passed over and "gedit" is ticked. The bare string
        // "gedit" is not read as a list of one.
        const bool listOfSomeStrings = value.typeId() == QMetaType::QVariantList;
        EXPECT_EQ(ticked(), listOfSomeStrings ? QStringList{"gedit"} : QStringList{})
            << value.toString().toStdString();
        tick("xterm", true);
        // The tick writes a proper list. It keeps "gedit" where that was ticked, and nothing of a
        // value that was no list.
        EXPECT_EQ(storedInFile(),
                  listOfSomeStrings ? (QStringList{"gedit", "xterm"}) : QStringList{"xterm"});
        tick("xterm", false);
    }
}

TEST_F(ExcludePaneTest, ShowingAgainListsAgainAndTheLatestListingWins)
{
    listing.setInstalledApplications({app("gedit")});
    pane();
    listing.setInstalledApplications({app("gedit"), app("xterm")});
    // Two showings in a row: the rows of the later listing stay.
    m_pane->prepareToShow();
    pane();
    // pane() returns at the first listing reported, so this waits for any that is still under way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_pane->isListing(); }, 10000));
    EXPECT_EQ(shownNames(), (QStringList{"gedit", "xterm"}));
}

TEST_F(ExcludePaneTest, ALongListIsFilledInOverSeveralTurnsAndTheLatestListingWins)
{
    // More rows than one turn of the event loop fills.
    QList<ApplicationInfo> many;
    QStringList names;
    // Two full turns and seven rows more, so filling takes at least three turns.
    for (int index = 0; index < 2 * ExcludePane::kRowsPerTurn + 7; ++index) {
        // Padded to three digits so that sorting by name keeps the numeric order; unpadded,
        // "app10" would come before "app2".
        names << QString("app%1").arg(index, 3, 10, QChar('0'));
        many << app(names.back());
    }
    listing.setInstalledApplications(many);
    // Ticks the last name, which puts the checked row in the last turn.
    settings.setArray(DefaultsKey::ExcludedAppsList, {names.back()});
    ExcludePane& shown = pane();
    // The listed signal comes only after the last row is in, not when the filling starts.
    EXPECT_FALSE(shown.isListing());
    EXPECT_EQ(shownNames(), names);
    EXPECT_EQ(ticked(), QStringList{names.back()});

    // A listing that replaces one still filling in: only its rows are shown.
    listing.setInstalledApplications({app("gedit"), app("xterm")});
    // Set up after pane() has finished, so the first long listing isn't counted.
    QSignalSpy listed(&shown, &ExcludePane::listed);
    listing.setInstalledApplications(many);
    shown.prepareToShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.model()->item(0) != nullptr; }, 10000));
    listing.setInstalledApplications({app("gedit"), app("xterm")});
    shown.prepareToShow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isListing(); }, 10000));
    // Gives leftover turns of the replaced listing a chance to add rows, which the next check
    // would catch.
    QTest::qWait(50);
    EXPECT_EQ(shownNames(), (QStringList{"gedit", "xterm"}));
    // The replaced listing never reports itself; only the one that stays does.
    EXPECT_EQ(listed.count(), 1);
}

} // namespace
