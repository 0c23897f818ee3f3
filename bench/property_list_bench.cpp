// Reading property lists: well-formed lists of snippet records in both forms,
// and lists made to exhaust a reader (deep nesting, shared references), which
// are refused at a cost bounded by the file.
#include "../tests/support/HostilePropertyLists.h"
#include "transfer/PropertyList.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Builds `count` records so the reader meets strings, 200 bytes of data, an integer and a boolean
// in each one.
QVariantList records(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QVariantMap{{QStringLiteral("title"), QStringLiteral("Title %1").arg(i)},
                            {QStringLiteral("abbreviation"), QStringLiteral("abbr%1").arg(i)},
                            {QStringLiteral("text"), QByteArray(200, 'x')},
                            {QStringLiteral("formatted"), 0},
                            {QStringLiteral("executesAsJavaScript"), false}};
    return list;
}

// Each level an array of `width` uses of the level below: width^levels leaves.
QByteArray sharedLevels(int levels, int width)
{
    // The leaf is object 0 and level k is object k, which lists `width` one-byte references to
    // object k-1. Nothing is copied, so {7, 12} describes about 36 million leaves in 144 bytes.
    QByteArray objects = "bplist00";
    QList<int> offsets{int(objects.size())};
    objects += "\x54leaf";
    for (int level = 1; level <= levels; ++level) {
        offsets << int(objects.size());
        objects += char(0xA0 | width);
        objects += QByteArray(width, char(level - 1));
    }
    // The offset table follows the objects, one byte per object. This holds only while every
    // offset stays below 256; the registered sizes reach at most 115.
    const int table = int(objects.size());
    for (int offset : offsets)
        objects += char(offset);
    // The trailer is six unused bytes, one-byte offsets and references, then three big-endian
    // 64-bit numbers: the object count, the top object (the last level) and where the table
    // starts.
    objects += QByteArray(6, '\0') + char(1) + char(1);
    const auto number = [&objects](quint64 value) {
        for (int i = 7; i >= 0; --i)
            objects += char((value >> (8 * i)) & 0xFF);
    };
    number(quint64(offsets.size()));
    number(quint64(levels));
    number(quint64(table));
    return objects;
}

// Ends the run with an error when a list meant to be accepted is refused, or the reverse. Bytes
// processed are counted against the input's size, so well-formed and hostile lists share one
// throughput scale, and file_bytes shows how small a hostile file is.
void parse(benchmark::State &state, const QByteArray &data, bool accepted)
{
    for (auto _ : state) {
        const std::optional<QVariant> value = PropertyList::parse(data, nullptr);
        if (value.has_value() != accepted)
            state.SkipWithError("unexpected outcome");
        benchmark::DoNotOptimize(value);
    }
    state.counters["file_bytes"] = double(data.size());
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BM_ReadBinaryRecords(benchmark::State &state)
{
    parse(state, PropertyList::toBinary(records(int(state.range(0)))), true);
}

void BM_ReadXmlRecords(benchmark::State &state)
{
    parse(state, PropertyList::toXml(records(int(state.range(0)))), true);
}

void BM_RefuseBinaryChain(benchmark::State &state)
{
    parse(state, HostilePropertyLists::binaryChain(int(state.range(0))), false);
}

void BM_RefuseXmlChain(benchmark::State &state)
{
    parse(state, HostilePropertyLists::xmlChain(int(state.range(0))), false);
}

void BM_RefuseSharedReferences(benchmark::State &state)
{
    parse(state, sharedLevels(int(state.range(0)), int(state.range(1))), false);
}

} // namespace

BENCHMARK(BM_ReadBinaryRecords)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXmlRecords)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseBinaryChain)->Arg(30000)->Arg(60000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseXmlChain)->Arg(200000)->Unit(benchmark::kMillisecond);
// These two shapes hold 12^7 ≈ 35.8 million and 16^6 ≈ 16.8 million leaves.
BENCHMARK(BM_RefuseSharedReferences)->Args({7, 12})->Args({6, 16})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
