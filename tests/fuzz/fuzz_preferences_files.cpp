// The start's reading of "Velmora.config" and its backup. The first byte says which of the two
// files could be read at all; the rest is the main file's bytes, then after the first NUL the
// backup's. Whatever they hold, the start ends with an object of preferences or the defaults,
// keeps aside every file that held settings it could not read and nothing replaced, and what it
// took writes back to a text the next start reads as the same object.
#include "app/core/bounded_json.h"
#include "app/core/preferences_text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
using Json = nlohmann::ordered_json;

PreferencesFileBytes fileOf(const QByteArray& bytes, bool readable)
{
    PreferencesFileBytes file;
    file.readable = readable;
    file.size = bytes.size();
    if (readable)
        file.bytes = bytes;
    else
        file.readError = QStringLiteral("Input/output error");
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const qsizetype split = rest.indexOf('\0');
    const QByteArray mainBytes = split < 0 ? rest : rest.left(split);
    const QByteArray backupBytes = split < 0 ? QByteArray() : rest.mid(split + 1);
    const PreferencesFileBytes main = fileOf(mainBytes, !(mode & 1));
    const PreferencesFileBytes backup = fileOf(backupBytes, !(mode & 2));

    int backupReads = 0;
    const PreferencesRead read = readPreferencesFiles(main, [&]() {
        ++backupReads;
        return backup;
    });

    FUZZ_CHECK(read.map.is_object());
    FUZZ_CHECK(jsonDepth(read.map) <= kJsonDepthLimit);
    QString error;
    const auto mainMap = main.readable ? decodePreferencesText(main.bytes, false, &error) : std::nullopt;
    const auto backupMap = backup.readable ? decodePreferencesText(backup.bytes, true, &error) : std::nullopt;
    if (read.fromMain) {
        // A readable main file is taken as it is, and the backup is not even opened.
        FUZZ_CHECK(mainMap && *mainMap == read.map);
        FUZZ_CHECK(backupReads == 0);
        FUZZ_CHECK(!read.keepMainAside && !read.keepBackupAside);
    } else {
        FUZZ_CHECK(!mainMap || main.bytes.isEmpty());
        FUZZ_CHECK(backupReads == 1);
        FUZZ_CHECK(!read.mainError.isEmpty());
        // Settings the start found come from the backup; otherwise it goes on with the defaults.
        if (!read.map.empty())
            FUZZ_CHECK(backupMap && *backupMap == read.map);
        const bool backupDamaged = backup.size > 0 && !backupMap && !backup.bytes.trimmed().isEmpty();
        const bool backupUnread = !backup.readable && backup.size > 0;
        FUZZ_CHECK(read.keepBackupAside == (backupDamaged || backupUnread));
        // Nothing with bytes in it is lost: a main file the defaults replace is kept aside.
        if (main.size > 0 && read.map.empty())
            FUZZ_CHECK(read.keepMainAside);
        FUZZ_CHECK(!read.keepMainAside || main.size > 0);
    }

    // The rewrite a second later reads back as what this start took.
    const QByteArray written = encodePreferencesText(read.map);
    const auto again = decodePreferencesText(written, false, &error);
    FUZZ_CHECK(again && *again == read.map);
    FUZZ_CHECK(encodePreferencesText(*again) == written);
    return 0;
}
