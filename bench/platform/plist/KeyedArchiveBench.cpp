/*
 * Times the keyed archive and property list code on data shaped like stored clips. Dictionaries of
 * type names and bytes are archived and unarchived, first with a few large entries, then with many
 * small ones. Two further benchmarks go through PropertyList itself, once as XML with an archive
 * nested inside and once as binary with a long array. Input for the decoding runs is encoded
 * before the loop, so they measure reading alone.
 */
#include "platform/plist/KeyedArchive.h"
#include "platform/plist/PropertyList.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

// A clip data dictionary of about 1 MB: a screenshot's PNG and TIFF beside
// the text forms of a copy.
KeyedArchive::DataDictionary megabyteDictionary()
{
    KeyedArchive::DataDictionary dictionary;
    // The large entries add up to 64 + 128 + 96 + 320 + 440 = 1048 KiB, just over a megabyte.
    dictionary.insert(QStringLiteral("public.utf8-plain-text"), QByteArray(64 * 1024, 't'));
    dictionary.insert(QStringLiteral("public.html"), QByteArray(128 * 1024, 'h'));
    dictionary.insert(QStringLiteral("public.rtf"), QByteArray(96 * 1024, 'r'));
    dictionary.insert(QStringLiteral("public.png"), QByteArray(320 * 1024, 'p'));
    dictionary.insert(QStringLiteral("public.tiff"), QByteArray(440 * 1024, 'i'));
    dictionary.insert(QStringLiteral("org.nspasteboard.source"), QByteArray("com.example"));
    return dictionary;
}

void BM_KeyedArchiveEncode1MB(benchmark::State& state)
{
    const KeyedArchive::DataDictionary dictionary = megabyteDictionary();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray archive = KeyedArchive::archiveDictionary(dictionary);
        // Counts the finished archive, so the throughput includes the format's own overhead and
        // not just the payload.
        bytes += archive.size();
        benchmark::DoNotOptimize(archive.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_KeyedArchiveEncode1MB)->Unit(benchmark::kMicrosecond);

void BM_KeyedArchiveDecode1MB(benchmark::State& state)
{
    // The dictionary is a temporary; only its archive lives on through the loop.
    const QByteArray archive = KeyedArchive::archiveDictionary(megabyteDictionary());
    for (auto _ : state) {
        const KeyedArchive::Result result = KeyedArchive::unarchiveDictionary(archive);
        if (!result.ok())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(result.dictionary.size());
    }
    // Widened to 64 bits before multiplying, as iterations times a megabyte soon passes 32 bits:
    // 2048 passes already make 2 GiB.
    state.SetBytesProcessed(qint64(state.iterations()) * archive.size());
}
BENCHMARK(BM_KeyedArchiveDecode1MB)->Unit(benchmark::kMicrosecond);

// Many small representations (a rich-text copy from a browser).
void BM_KeyedArchiveDecodeManyEntries(benchmark::State& state)
{
    // Numbered names keep the keys distinct, so no insert replaces an earlier entry. With 10,000
    // entries of 200 bytes the payload is 2,000,000 bytes, about twice the megabyte clip but
    // spread over far more objects, which shows the cost per entry.
    KeyedArchive::DataDictionary dictionary;
    for (int i = 0; i < state.range(0); ++i)
        dictionary.insert(QStringLiteral("com.example.type.%1").arg(i), QByteArray(200, 'x'));
    const QByteArray archive = KeyedArchive::archiveDictionary(dictionary);
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyedArchive::unarchiveDictionary(archive).dictionary.size());
}
BENCHMARK(BM_KeyedArchiveDecodeManyEntries)->Arg(200)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// A clip file of the backup format with a 1 MB archive inside, written and
// read in the XML form.
void BM_ClipFileXmlRoundTrip1MB(benchmark::State& state)
{
    // One value each of data, integer, date and string. XML property lists carry data as Base64,
    // four characters for three bytes, so the nested archive grows by about a third in the text.
    const QVariantMap clipFile{
        {QStringLiteral("dataDictionary"), KeyedArchive::archiveDictionary(megabyteDictionary())},
        {QStringLiteral("hashKey"), qint64(-763950724980358078LL)},
        {QStringLiteral("createdDate"), QDateTime::currentDateTimeUtc()},
        {QStringLiteral("clipText"), QStringLiteral("Hello")}};
    // Writing and reading are timed together; the archive inside is carried as plain bytes and not
    // decoded again.
    for (auto _ : state) {
        const QByteArray xml = PropertyList::toXml(clipFile);
        benchmark::DoNotOptimize(PropertyList::readDictionary(xml).value);
    }
}
BENCHMARK(BM_ClipFileXmlRoundTrip1MB)->Unit(benchmark::kMicrosecond);

// A property list with one long array (a hostile or merely large file):
// reading stays linear in its length.
void BM_PropertyListReadLongArray(benchmark::State& state)
{
    QVariantList list;
    for (int i = 0; i < state.range(0); ++i)
        list.append(i);
    const QByteArray binary = PropertyList::toBinary(list);
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::read(binary).value);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PropertyListReadLongArray)->Arg(10'000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
