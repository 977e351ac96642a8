// Bringing a large school over from the earlier version: 10,000 pupils in each register and
// 20,000 practice-days rows, from the xBase files on disc to the new folder in its place.
#include "shell/migration.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Builds an old-style folder of three dBase tables in a temporary directory and times
// shell::migrateEarlierVersion on it. writeTable turns a column list and a value callback into the
// bytes of one table. writeEarlierFolder calls it for the two registers and for promet, whose
// pupil codes point into those registers. MigrateLargeSchool makes the source once, before the
// timed loop, and gives each pass a target folder of its own.
struct Column {
    const char* name;
    char kind;
    int length;
};

// A dBase III table of text, number and date fields, written the plain way: the benchmark needs
// large tables quickly, the tests use an xBase library of its own.
void writeTable(const QString& path, const std::vector<Column>& columns, int records,
                const std::function<QByteArray(int record, int column)>& value)
{
    // The one extra byte is the deletion flag in front of each record's fields. The pupil columns
    // give 1 + 10 + 40 + 40 + 10 + 11 + 8 + 1 + 1 = 122.
    int recordLength = 1;
    for (const Column& c : columns)
        recordLength += c.length;
    // A 32-byte file header, 32 bytes for each column and the closing 0x0D: the 8 pupil columns
    // give 32 + 256 + 1 = 289.
    const int headerLength = 32 + 32 * int(columns.size()) + 1;
    QByteArray bytes(headerLength, '\0');
    bytes[0] = 0x03;
    bytes[1] = 124;
    bytes[2] = 12;
    bytes[3] = 25;
    // The count is stored low byte first: 10,000 is 0x2710, so the bytes are 10 27 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char((records >> (8 * i)) & 0xFF);
    bytes[8] = char(headerLength & 0xFF);
    bytes[9] = char(headerLength >> 8);
    bytes[10] = char(recordLength & 0xFF);
    bytes[11] = char(recordLength >> 8);
    bytes[29] = char(0x64);  // the DOS code page 852
    for (size_t i = 0; i < columns.size(); ++i) {
        char* f = bytes.data() + 32 + 32 * i;
        // The name goes in without its terminator; the zero fill supplies it. The type follows at
        // byte 11, so a name may have at most 10 characters.
        std::memcpy(f, columns[i].name, std::strlen(columns[i].name));
        f[11] = columns[i].kind;
        f[16] = char(columns[i].length);
    }
    bytes[headerLength - 1] = 0x0D;
    // The product is widened before it is multiplied, and the whole table is reserved at once, so
    // appending records does not move the buffer.
    bytes.reserve(headerLength + qsizetype(records) * recordLength + 1);
    for (int r = 0; r < records; ++r) {
        // A blank flag marks the record as not deleted.
        bytes.append(' ');
        for (size_t i = 0; i < columns.size(); ++i) {
            // Cutting comes before padding because padding never shortens: one value too long
            // would shift every field after it.
            QByteArray v = value(r, int(i)).left(columns[i].length);
            if (columns[i].kind == 'N')
                v = v.rightJustified(columns[i].length, ' ');
            else
                v = v.leftJustified(columns[i].length, ' ');
            bytes.append(v);
        }
    }
    bytes.append('\x1A');
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

void writeEarlierFolder(const QString& dir, int pupils, int rows)
{
    QDir().mkpath(dir);
    QStringEncoder cp852("IBM852");
    // Encoded here because writeTable copies bytes as they come; the encoding must agree with the
    // code page byte in the header.
    const QByteArray surname = cp852.encode(QStringLiteral("Šoštarić"));
    const std::vector<Column> pupil = {{"scov", 'C', 10},   {"imecov", 'C', 40},  {"prezcov", 'C', 40},
                                       {"razred", 'C', 10}, {"oib", 'C', 11},     {"datrod", 'D', 8},
                                       {"spol", 'N', 1},    {"statuscov", 'L', 1}};
    for (const char* name : {"cov1.dbf", "cov2.dbf"})
        writeTable(QDir(dir).filePath(QString::fromLatin1(name)), pupil, pupils,
                   [&](int r, int c) -> QByteArray {
                       switch (c) {
                       case 0:
                           return QByteArray::number(r + 1);
                       case 1:
                           return "Ime";
                       case 2:
                           return surname + QByteArray::number(r);
                       case 3:
                           return QByteArray::number(r % 4 + 1) + ".A";
                       case 4:
                           return QByteArray::number(10000000000LL + r);
                       case 5:
                           return "20080514";
                       case 6:
                           return QByteArray::number(r % 2 + 1);
                       default:
                           return "T";
                       }
                   });
    std::vector<Column> days = {{"sobr", 'C', 4},     {"codepro", 'C', 10}, {"scov", 'C', 10},
                                {"prezcov", 'C', 40}, {"imecov", 'C', 40},  {"razred", 'C', 10}};
    static const char* months[] = {"dana1", "dana2", "dana3", "dana4",  "dana5",  "dana6",
                                   "dana7", "dana8", "dana9", "dana10", "dana11", "dana12"};
    for (const char* m : months)
        days.push_back({m, 'N', 2});
    // Codes wrap round the register: with 10,000 pupils, rows 0 and 10,000 both belong to code 1.
    // The pupil count must not be zero.
    writeTable(QDir(dir).filePath(QStringLiteral("promet.dbf")), days, rows, [&](int r, int c) -> QByteArray {
        switch (c) {
        case 0:
            return r % 2 ? "0108" : "0912";
        case 1:
        case 2:
            return QByteArray::number(r % pupils + 1);
        case 3:
            return surname;
        case 4:
            return "Ime";
        case 5:
            return "1.A";
        default:
            // The day columns start at c = 6, so row 0 holds 6 to 17. The remainder stays within 0
            // to 22 and fits the two-digit field.
            return QByteArray::number((r + c) % 23);
        }
    });
}

void MigrateLargeSchool(benchmark::State& state)
{
    QTemporaryDir tmp;
    const QString from = QDir(tmp.path()).filePath(QStringLiteral("stara"));
    writeEarlierFolder(from, 10000, 20000);
    qputenv("VESKORA_KEY_DIR", QDir(tmp.path()).filePath(QStringLiteral("key")).toUtf8());
    int n = 0;
    bool done = true;
    for (auto _ : state) {
        const QString to = QDir(tmp.path()).filePath(QStringLiteral("nova%1").arg(n++));
        // After a refusal the && skips the remaining migrations, and the error set after the loop
        // keeps their empty passes from counting as a result.
        done = done && shell::migrateEarlierVersion(from, to).done;
        state.PauseTiming();
        // The new folder is removed with the clock stopped, so only the migration is measured and
        // the copies do not pile up.
        QDir(to).removeRecursively();
        state.ResumeTiming();
    }
    if (!done)
        state.SkipWithError("the migration was refused");
    state.SetLabel("10,000 pupils per register and 20,000 practice-days rows migrated; target < 2 s");
}
BENCHMARK(MigrateLargeSchool)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
