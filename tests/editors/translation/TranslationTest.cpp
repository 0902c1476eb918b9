/*
 * Checks the translation feature from its language table up to its window. Plain tests cover the
 * table, the favourites list and the reply parser as pure functions. The fixture tests store an
 * address in a temporary settings file, let a real client ask a loopback HTTP server, and read
 * back both the outcome and the request the server recorded. Window tests add a fake alert
 * presenter and a list that collects pasted text. A test that wants an answer has to point the
 * settings at the server and queue a reply before it asks.
 */
#include "editors/translation/TranslationClient.h"
#include "editors/translation/TranslationLanguages.h"
#include "editors/translation/TranslationWindow.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "tests/fakes/FakeAlertPresenter.h"
#include "tests/fakes/FakeDesktopApplications.h"

#include "AccessibleNames.h"
#include "LoopbackHttpServer.h"
#include "Tools.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The server's replies are registered under this path, and one test also checks that the client's
// request arrives on it.
constexpr const char* kPath = "/translate_a/single";

// The query values of a request path, decoded.
QUrlQuery queryOf(const QString& path)
{
    // The query stays encoded while it is split, so a %26 inside the text isn't taken for the &
    // between two items.
    return QUrlQuery(QUrl(path).query(QUrl::FullyEncoded));
}

QString decoded(const QUrlQuery& query, const char* key)
{
    // Decoding happens here, after the split, so each value comes back as the text that was put
    // in.
    return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

// Members are destroyed in reverse order of declaration, so the client and the alert go before the
// settings and the presenter they were built on. Keep that order when adding a member.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs with null pointers for
        // settings or client.
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<Settings>(folder.filePath(QStringLiteral("s.plist")));
        alert = std::make_unique<Alert>(&alerts, settings.get());
        client = std::make_unique<TranslationClient>(*settings);
    }

    // Until this is called the address is unset, a state that the tests for "isn't set up" rely
    // on.
    void useServer() { settings->setString(DefaultsKey::TranslationServiceAddress, serverBase()); }
    QString serverBase() const
    {
        // Only scheme, host and port are kept, because the client adds the path itself.
        QUrl base = server.url(QString());
        base.setPath(QString());
        return base.toString();
    }
    // A later call takes over for the same path, which lets one test go through several replies in
    // turn.
    void answer(const QByteArray& body, int status = 200)
    {
        server.serve(QString::fromLatin1(kPath),
                     {status, "application/json", body, {}, 0, false, false});
    }
    // Asks and waits for the outcome.
    TranslationOutcome translate(const QString& text, const QString& source = "en",
                                 const QString& target = "de")
    {
        // The client answers through a callback, so the outcome stays empty until it has run.
        // After ten seconds without an answer the test is marked failed and an empty outcome is
        // returned; an ASSERT can't be used in a function that returns a value.
        std::optional<TranslationOutcome> outcome;
        client->requestTranslation(text, source, target,
                                   [&](const TranslationOutcome& o) { outcome = o; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }, 10000));
        return outcome.value_or(TranslationOutcome{});
    }
    std::unique_ptr<TranslationWindow> makeWindow()
    {
        // The window works on the fixture's own objects, so it must be gone before they are. Tests
        // hold it in a local pointer, which is released at the end of the test body.
        TranslationServices services{*settings, *alert, *client};
        services.desktopApps = &desktopApps;
        services.pasteText = [this](const QString& text) { pasted << text; };
        return std::make_unique<TranslationWindow>(std::move(services));
    }

    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
    FakeAlertPresenter alerts;
    std::unique_ptr<Alert> alert;
    std::unique_ptr<TranslationClient> client;
    LoopbackHttpServer server;
    FakeDesktopApplications desktopApps;
    QStringList pasted;
};

TEST(TranslationLanguages, TheTableAndItsLists)
{
    const QStringList names = translationLanguageNames();
    // The size is asserted first because first() and last() further down need a list that isn't
    // empty.
    ASSERT_EQ(names.size(), 56);
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(names.first(), "Amharic");
    EXPECT_EQ(names.last(), "Welsh");
    EXPECT_EQ(translationLanguageCode("English (US)"), QString("en"));
    // Hebrew goes by its older code "iw", and a name outside the table gives no code at all.
    EXPECT_EQ(translationLanguageCode("Hebrew"), QString("iw"));
    EXPECT_EQ(translationLanguageCode("Portuguese (Portugal)"), QString("pt-PT"));
    EXPECT_EQ(translationLanguageCode("Klingon"), std::nullopt);

    // Favourites head the list, one not in the table too.
    const QStringList list = languagesWithFavoritesFirst({"German", "Klingon"}, names);
    EXPECT_EQ(list.mid(0, 3), QStringList({"German", "Klingon", "Amharic"}));
    EXPECT_EQ(list.count("German"), 1);
    // German is moved to the front and not repeated, while Klingon is added: 56 + 1 = 57.
    EXPECT_EQ(list.size(), 57);

    // Typing filters in list order, in any case.
    const QStringList an = filterLanguages(names, "aN");
    // The match may lie anywhere in the name: Catalan, German and Japanese all hold "an" inside,
    // and French doesn't.
    EXPECT_TRUE(an.contains("Catalan") && an.contains("German") && an.contains("Japanese"));
    EXPECT_FALSE(an.contains("French"));
    EXPECT_LT(an.indexOf("Catalan"), an.indexOf("German"));
    // An empty filter lets everything through.
    EXPECT_EQ(filterLanguages(names, QString()), names);
}

TEST(TranslationLanguages, FavouritesKeepTheLastFiveChoices)
{
    QStringList favorites;
    // Each choice goes to the front. After Polish the list is Polish, Dutch, Greek, Italian,
    // German; Czech then makes six and German, the oldest, drops off the end.
    for (const char* name : {"German", "Italian", "Greek", "Dutch", "Polish", "Czech"})
        favorites = addFavoriteLanguage(favorites, QString::fromLatin1(name));
    EXPECT_EQ(favorites, QStringList({"Czech", "Polish", "Dutch", "Greek", "Italian"}));
    // Choosing a name again moves it from fourth place to the front, so nothing is lost and the
    // length stays five.
    favorites = addFavoriteLanguage(favorites, "Greek");
    EXPECT_EQ(favorites, QStringList({"Greek", "Czech", "Polish", "Dutch", "Italian"}));
    // A longer stored list comes back to five.
    EXPECT_EQ(addFavoriteLanguage({"a", "b", "c", "d", "e", "f", "g"}, "x").size(), 5);
}

TEST(TranslationReply, SegmentsAreJoinedWithoutASeparator)
{
    // A good reply is an array whose first item is a list of segments, each an array that starts
    // with the translated string. The space in "Hallo Welt" comes from the first segment itself.
    // The other cases each break one level of that shape: no JSON, an object, nothing inside, a
    // bare string for a segment, a number for the text.
    const struct {
        const char* body;
        std::optional<QString> translation;
    } cases[] = {
        {R"([[["Hallo ","Hello ",null],["Welt","world",null]],null,"en"])", QString("Hallo Welt")},
        {R"([[["Bonjour","Hello"]]])", QString("Bonjour")},
        {"<html>busy</html>", std::nullopt},
        {"", std::nullopt},
        {R"({"text":"Hallo"})", std::nullopt},
        {"[]", std::nullopt},
        {"[[]]", std::nullopt},
        {R"([["Hallo"]])", std::nullopt},
        {R"([[[42]]])", std::nullopt},
        {"[null]", std::nullopt},
    };
    for (const auto& c : cases) {
        const TranslationOutcome outcome = TranslationClient::parseReply(QByteArray(c.body));
        EXPECT_EQ(outcome.translation, c.translation) << c.body;
        // Exactly one of the two is set: an error goes with a missing translation and never with a
        // present one.
        EXPECT_EQ(outcome.error.isEmpty(), c.translation.has_value()) << c.body;
    }
}

TEST_F(TranslationTest, TheServiceReceivesExactlyTheTextAndTheLanguages)
{
    useServer();
    answer(R"([[["Salut & bonjour","x"]]])");
    // The text is full of characters that mean something in an address, such as &, =, +, ?, % and
    // #, along with letters outside ASCII. Any that went out unescaped would cut or change the
    // value.
    const QString text = QStringLiteral("Fish & chips = 1+1/2? 100% sure #1 ünïcode");
    const TranslationOutcome outcome = translate(text, "en", "fr");
    EXPECT_EQ(outcome.translation, QString("Salut & bonjour"));
    // One request exactly, and a guard for the first() calls below.
    ASSERT_EQ(server.requests.size(), 1);
    const QUrlQuery query = queryOf(server.requests.first());
    EXPECT_EQ(QUrl(server.requests.first()).path(), kPath);
    EXPECT_EQ(decoded(query, "q"), text);
    EXPECT_EQ(decoded(query, "sl"), "en");
    EXPECT_EQ(decoded(query, "tl"), "fr");
    EXPECT_EQ(decoded(query, "client"), "gtx");
    // The key appears twice in the query, so all its values are compared and not just the first.
    EXPECT_EQ(query.allQueryItemValues("dt"), QStringList({"t", "t"}));
    // The text's own separators are escaped, never sent as they are.
    EXPECT_FALSE(server.requests.first().contains("Fish &"));
    // Space becomes %20, & %26, = %3D, + %2B, / %2F and ? %3F, so "1+1/2?" travels as
    // 1%2B1%2F2%3F.
    EXPECT_TRUE(server.requests.first().contains("Fish%20%26%20chips%20%3D%201%2B1%2F2%3F"));
}

TEST_F(TranslationTest, FailuresGiveAMessageAndNoTranslation)
{
    // Not set up, or not a usable address: nothing is sent.
    const struct {
        QString address;
        const char* says;
    } addresses[] = {
        {QString(), "isn't set up"},
        {"ftp://example.org", "does not use HTTPS"},
        {"http://example.org", "does not use HTTPS"},
        {"not an address", "not a web address"},
    };
    // The address is changed on the same client, so it has to be read anew for each request.
    for (const auto& c : addresses) {
        settings->setString(DefaultsKey::TranslationServiceAddress, c.address);
        const TranslationOutcome outcome = translate("Hello");
        EXPECT_FALSE(outcome.translation) << c.address.toStdString();
        EXPECT_TRUE(outcome.error.contains(c.says)) << outcome.error.toStdString();
    }
    EXPECT_TRUE(server.requests.isEmpty());

    // A text too long to travel in an address is not sent either.
    useServer();
    // The letter needs no escaping, so the query value alone is 1,048,576 characters long.
    const TranslationOutcome tooLong = translate(QString(1024 * 1024, QLatin1Char('a')));
    EXPECT_TRUE(tooLong.error.contains("too long"));
    // The server is in use by now, so an empty list means the text was refused before sending.
    EXPECT_TRUE(server.requests.isEmpty());

    // The cases follow the order of the checks. The first body is valid JSON, yet the status is
    // what gets reported; the last is JSON too, but an object without segments.
    const struct {
        int status;
        QByteArray body;
        const char* says;
    } replies[] = {
        {503, "[]", "status 503"},
        {200, "<html>rate limited</html>", "not JSON"},
        {200, R"({"error":"quota"})", "holds no translation"},
    };
    for (const auto& c : replies) {
        answer(c.body, c.status);
        const TranslationOutcome outcome = translate("Hello");
        EXPECT_FALSE(outcome.translation) << c.body.constData();
        EXPECT_TRUE(outcome.error.contains(c.says)) << outcome.error.toStdString();
    }

    // Nobody listening.
    settings->setString(DefaultsKey::TranslationServiceAddress, "http://127.0.0.1:1");
    EXPECT_TRUE(translate("Hello").error.contains("can't be reached"));
}

TEST_F(TranslationTest, ANewRequestReplacesTheOneUnderWay)
{
    useServer();
    server.serve(QString::fromLatin1(kPath),
                 {200, "application/json", R"([[["late","x"]]])", {}, 0, true, false});
    int firstAnswers = 0;
    client->requestTranslation("first", "en", "de",
                               [&](const TranslationOutcome&) { ++firstAnswers; });
    // The second request may start only once the first has reached the server; otherwise there
    // would be nothing under way to replace.
    ASSERT_TRUE(waitFor([&] { return server.requests.size() == 1; }, 5000));
    answer(R"([[["zweite","x"]]])");
    EXPECT_EQ(translate("second").translation, QString("zweite"));
    // The condition never holds, so this spends the full 200 ms and gives a late first answer time
    // to show up.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(firstAnswers, 0);
}

TEST_F(TranslationTest, TheFirstWindowWritesTheFavouritesAndSelectsThePair)
{
    // No favourites are stored yet, so this window writes one for each side.
    auto window = makeWindow();
    EXPECT_EQ(settings->stringArrayForKey(DefaultsKey::favorites_source),
              QStringList({"English (US)"}));
    EXPECT_EQ(settings->stringArrayForKey(DefaultsKey::favorites_goal), QStringList({"French"}));
    // English (US) is selected and already stored, but this first list is still in plain table
    // order.
    EXPECT_EQ(window->sourceLanguage->itemText(0), "Amharic");
    EXPECT_EQ(window->sourceLanguage->currentText(), "English (US)");
    EXPECT_EQ(window->targetLanguage->currentText(), "French");

    // The next window puts the favourites first.
    settings->setArray(DefaultsKey::favorites_source, {"German", "Italian"});
    auto next = makeWindow();
    EXPECT_EQ(next->sourceLanguage->itemText(0), "German");
    EXPECT_EQ(next->sourceLanguage->itemText(1), "Italian");
    EXPECT_EQ(next->sourceLanguage->currentText(), "German");
    // The favourites come out of the table, so moving them up leaves the count at 56.
    EXPECT_EQ(next->sourceLanguage->count(), 56);

    // Typing filters the offered names; clearing offers them all again.
    next->filterLanguages(TranslationWindow::Side::Source, "an");
    EXPECT_EQ(next->filteredLanguages(TranslationWindow::Side::Source),
              filterLanguages(next->sourceLanguages, "an"));
    next->filterLanguages(TranslationWindow::Side::Source, QString());
    EXPECT_EQ(next->filteredLanguages(TranslationWindow::Side::Source).size(), 56);
}

// A screen reader names both text areas and both language boxes.
TEST_F(TranslationTest, EveryControlHasAName)
{
    auto window = makeWindow();
    window->show();
    // Comparing with an empty list makes a failure print the controls that lack a name.
    EXPECT_EQ(namelessControls(window.get()), QStringList());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window->ClipTxt)->text(QAccessible::Name),
              QStringLiteral("Text to translate"));
    // The box is editable, and its inner line edit is an accessible object of its own, so that is
    // the one asked.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window->sourceLanguage->lineEdit())
                  ->text(QAccessible::Name),
              QStringLiteral("Translate from"));
}

TEST_F(TranslationTest, ChoosingALanguageTranslatesAndOnlyARealResultIsPasted)
{
    useServer();
    answer(R"([[["Hallo ","Hello "],["Welt","world"]]])");
    auto window = makeWindow();
    window->translateText("Hello world");
    ASSERT_TRUE(waitFor([&] { return window->hasTranslation(); }, 10000));
    EXPECT_EQ(window->TranslatedTxt->toPlainText(), "Hallo Welt");
    ASSERT_EQ(server.requests.size(), 1);
    // French is the target because the first window chose it, not the test.
    EXPECT_EQ(decoded(queryOf(server.requests.first()), "tl"), "fr");

    // A new target: a favourite is recorded (the first run starts from none)
    // and the text translated again.
    const int german = window->targetLanguages.indexOf("German");
    window->targetLanguage->setCurrentIndex(german);
    window->languageChosen(TranslationWindow::Side::Target, german);
    // The French that the window stored at its first run is not kept beside German.
    EXPECT_EQ(settings->stringArrayForKey(DefaultsKey::favorites_goal), QStringList({"German"}));
    // hasTranslation() was already true before the choice, so the second request is awaited first.
    ASSERT_TRUE(waitFor([&] { return server.requests.size() == 2; }, 5000));
    EXPECT_EQ(decoded(queryOf(server.requests.last()), "tl"), "de");
    ASSERT_TRUE(waitFor([&] { return window->hasTranslation(); }, 10000));

    // The same language on both sides: the alert, no request.
    const int english = window->targetLanguages.indexOf("English (US)");
    window->targetLanguage->setCurrentIndex(english);
    window->languageChosen(TranslationWindow::Side::Target, english);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().informativeText,
              "Source and Target Language should be different");
    EXPECT_EQ(alerts.requests.first().buttons, QStringList({"Ok"}));
    // A wrongly sent request would need a moment to arrive, so the count is read after a pause.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(server.requests.size(), 2);

    // The paste: the translation goes to the application that was in front,
    // and the window closes.
    window->translatePressed();
    // The window is gone as soon as the call returns, while the paste follows later and has to be
    // waited for. The refused language choice left the earlier translation in place, and that is
    // what gets pasted.
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(waitFor([&] { return !pasted.isEmpty(); }, 3000));
    EXPECT_EQ(pasted, QStringList({"Hallo Welt"}));
}

TEST_F(TranslationTest, AnErrorShownInTheWindowIsNeverPasted)
{
    // The server is left out on purpose: without an address the outcome is an error, shown in the
    // same field as a translation.
    auto window = makeWindow();
    window->translateText("Hello");
    // Not set up: the window says so, and the paste button waits.
    ASSERT_TRUE(waitFor([&] { return !window->TranslatedTxt->toPlainText().isEmpty(); }, 5000));
    EXPECT_TRUE(window->TranslatedTxt->toPlainText().contains("isn't set up"));
    EXPECT_FALSE(window->pasteButton->isEnabled());
    // Calling the method directly goes round the disabled button, so the method has to refuse by
    // itself.
    window->translatePressed();
    // A paste comes with a delay when it does happen, so the whole 1.2 seconds pass before the
    // list is checked.
    waitFor([] { return false; }, 1200);
    EXPECT_TRUE(pasted.isEmpty());
    EXPECT_TRUE(window->isVisible());
}

} // namespace
