// libFuzzer target: the RTF reader must read or refuse any input without
// crashing, give no more characters than the input has bytes, agree with
// itself between plain text and document, and read back what our writer
// makes of the document.
#include "platform/rtf/Rtf.h"
#include "tests/platform/rtf/ComparableText.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what, const QByteArray& input)
{
    std::fprintf(stderr, "%s\n%s\n", what, input.left(2000).constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QString> text = Rtf::plainText(input);
    QTextDocument document;
    if (Rtf::read(input, &document) != text.has_value())
        fail("plain text and document disagree on whether the data reads", input);
    if (!text)
        return 0;
    if (text->size() > input.size())
        fail("more characters than bytes", input);
    const std::optional<QString> again = Rtf::plainText(Rtf::write(document));
    if (!again)
        fail("our own RTF does not read", input);
    if (comparable(*again) != comparable(*text))
        fail("our own RTF reads as other text", input);
    return 0;
}
