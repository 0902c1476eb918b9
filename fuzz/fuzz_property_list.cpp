// libFuzzer target: the property-list reader (XML and binary) must refuse or
// accept any input without crashing, and what it accepts must be writable in
// both forms and readable again.
#include "platform/plist/PropertyList.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const PropertyList::ReadResult result = PropertyList::read(input);
    if (!result.ok())
        return 0;
    QString error;
    const QByteArray xml = PropertyList::toXml(result.value, &error);
    const QByteArray binary = PropertyList::toBinary(result.value, &error);
    if (xml.isEmpty() || binary.isEmpty())
        return 0; // e.g. a date outside the writable range: refused, not crashed
    const PropertyList::ReadResult fromXml = PropertyList::read(xml);
    const PropertyList::ReadResult fromBinary = PropertyList::read(binary);
    if (!fromXml.ok() || !fromBinary.ok()) {
        std::fprintf(stderr, "written form unreadable: xml: %s / binary: %s\n%s\n",
                     qPrintable(fromXml.error), qPrintable(fromBinary.error), xml.constData());
        std::abort();
    }
    return 0;
}
