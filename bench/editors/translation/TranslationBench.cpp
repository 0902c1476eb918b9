/*
 * Times a translation round trip without leaving the machine. A loopback server answers with a
 * fixed JSON reply, the settings point the client at that server, and each iteration sends one
 * request and runs the event loop until the callback has come.
 */
#include "editors/translation/TranslationClient.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include "LoopbackHttpServer.h"
#include "Tools.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One translation from a loopback service: the request built and sent, the
// answer parsed and handed back on the GUI thread.
void BM_LoopbackTranslation(benchmark::State& state)
{
    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("settings.plist")));
    LoopbackHttpServer server;
    server.serve(QStringLiteral("/translate_a/single"),
                 {200,
                  "application/json",
                  R"([[["Hallo ","Hello "],["Welt","world"]]])",
                  {},
                  0,
                  false,
                  false});
    // The path is emptied so that the setting holds a bare server address, while the server
    // answers under the path registered above.
    QUrl base = server.url(QString());
    base.setPath(QString());
    settings.setString(DefaultsKey::TranslationServiceAddress, base.toString());
    TranslationClient client(settings);
    const QString text = QStringLiteral("Hello world, this is a paragraph of a clip to translate.");
    for (auto _ : state) {
        // The callback writes to this flag by reference, so the iteration has to wait for it
        // before the flag goes out of scope.
        bool done = false;
        client.requestTranslation(text, QStringLiteral("en"), QStringLiteral("de"),
                                  [&](const TranslationOutcome&) { done = true; });
        waitFor([&] { return done; }, 10000);
    }
}
BENCHMARK(BM_LoopbackTranslation)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
