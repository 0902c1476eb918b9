// libFuzzer target: the keyed-archive reader must refuse or accept any input
// without crashing, and what it accepts must survive archiving again.
#include "platform/plist/KeyedArchive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const KeyedArchive::Result result = KeyedArchive::unarchiveDictionary(input);
    if (result.ok() != result.error.isEmpty())
        std::abort(); // an outcome must come with an error exactly when refused
    if (result.status == KeyedArchive::Result::Status::Dictionary) {
        const KeyedArchive::Result again =
            KeyedArchive::unarchiveDictionary(KeyedArchive::archiveDictionary(result.dictionary));
        if (again.status != KeyedArchive::Result::Status::Dictionary ||
            again.dictionary != result.dictionary)
            std::abort();
    }
    return 0;
}
