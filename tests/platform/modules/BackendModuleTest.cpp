/*
 * Checks that backend modules are found and loaded by name at run time, and that their users
 * degrade in an orderly way when one is missing. The lower layer is BackendModule, which turns a
 * module and function name into an address or a stored reason; ModuleObject, the PDF document and
 * the text recognizer are tested on top of it. A failed lookup shows as a null or empty result,
 * with the reason to be asked for afterwards.
 */
#include "platform/modules/BackendModule.h"
#include "platform/media/OutputVolume.h"
#include "platform/modules/ModuleObject.h"
#include "platform/pdf/ModulePdfDocument.h"
#include "platform/recognition/ModuleTextRecognizer.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The modules this build makes, with one function each exports.
const struct {
    const char* module;
    // Looked up as text while the program runs, so the compiler does not notice when an export is
    // renamed; the lookup then gives null.
    const char* function;
} kModules[] = {
    {"archive", "tessarine_zip_pack"},
    {"html", "tessarine_parse_html"},
    {"recognition", "tessarine_make_text_recognizer"},
    {"speech", "tessarine_make_speech_recognizer"},
    {"media", "tessarine_make_sound"},
    {"media", "tessarine_make_output_volume"},
    {"pdf", "tessarine_make_pdf_document"},
    {"postgres", "tessarine_make_postgres_backend"},
    {"postgres", "tessarine_parse_postgres_address"},
    {"qrcode", "tessarine_qr_encode"},
    {"secrets", "tessarine_make_secret_store"},
    {"spelling", "tessarine_make_spell_checker"},
};

TEST(BackendModule, TheBuildsModulesAreFoundBesideThePrograms)
{
    // Test programs live in the build's bin folder, as the program does.
    const QStringList folders = BackendModule::folders();
    // Stops the test here, because first() must not be called on an empty list.
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_TRUE(folders.first().endsWith(QLatin1String("/lib/tessarine")))
        << folders.first().toStdString();
    EXPECT_TRUE(QFileInfo(folders.first()).isDir()) << folders.first().toStdString();
    for (const auto& m : kModules) {
        EXPECT_NE(BackendModule::resolve(QString::fromLatin1(m.module), m.function), nullptr)
            << m.module << " " << m.function;
        EXPECT_TRUE(BackendModule::problem(QString::fromLatin1(m.module)).isEmpty()) << m.module;
    }
}

TEST(BackendModule, AMissingModuleOrFunctionGivesNothingAndSaysWhy)
{
    const QString missing = QStringLiteral("no-such-backend");
    EXPECT_EQ(BackendModule::resolve(missing, "tessarine_make_anything"), nullptr);
    const QString problem = BackendModule::problem(missing);
    EXPECT_TRUE(problem.contains(QLatin1String("not installed"))) << problem.toStdString();
    // The reason names the folder searched, so that a user can see where the module belongs.
    EXPECT_TRUE(problem.contains(BackendModule::folders().first())) << problem.toStdString();
    // Asked again, the answer is the same.
    EXPECT_EQ(BackendModule::resolve(missing, "tessarine_make_anything"), nullptr);

    // Here the module itself exists and only the function is missing, which must end in null as
    // well.
    EXPECT_EQ(BackendModule::resolve(QStringLiteral("media"), "tessarine_no_such_function"),
              nullptr);
    // The wrapper passes the failure on: no object, and a reason naming the function.
    ModuleObject<OutputVolume> wrong("media", "tessarine_no_such_function");
    EXPECT_EQ(wrong.get(), nullptr);
    EXPECT_TRUE(wrong.problem().contains(QLatin1String("tessarine_no_such_function")));
}

TEST(BackendModule, WithoutItsModuleNoPdfOpensAndTheDocumentSaysWhy)
{
    ModulePdfDocument document(QStringLiteral("no-such-pdf"));
    // Nothing is loaded before the first open.
    EXPECT_TRUE(document.unavailable().isEmpty());
    // The missing module is what fails here, whatever the path or data, as the reason checked
    // below shows.
    EXPECT_FALSE(document.open(QStringLiteral("/nowhere.pdf")));
    EXPECT_FALSE(document.openData(QByteArray("%PDF-1.4")));
    EXPECT_FALSE(document.isOpen());
    EXPECT_EQ(document.pageCount(), 0);
    EXPECT_TRUE(document.render(0, QSize(10, 10)).isNull());
    EXPECT_TRUE(document.unavailable().contains(QLatin1String("not installed")))
        << document.unavailable().toStdString();
    EXPECT_EQ(document.problem(), document.unavailable());
}

TEST(BackendModule, TheProgramsTextRecognizerReadsThroughItsModule)
{
    // A blank image holds no text: the recognition ran, in the module.
    ModuleTextRecognizer recognizer;
    // QImage does not initialise its pixels, so without the fill the image would hold random
    // content.
    QImage blank(320, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const TextRecognition result = recognizer.recognizeLines(blank);
    // An empty list alone would also fit a recognition that never ran; success has to be checked
    // separately.
    EXPECT_TRUE(result.succeeded()) << result.error.toStdString();
    EXPECT_TRUE(result.lines.isEmpty());
}

} // namespace
