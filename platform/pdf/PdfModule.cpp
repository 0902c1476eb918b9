// The pdf module's entry point (see BackendModule).

#include "platform/pdf/QtPdfDocument.h"

extern "C" __attribute__((visibility("default"))) PdfDocument* tessarine_make_pdf_document()
{
    return new QtPdfDocument();
}
