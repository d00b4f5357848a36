/*
 * Converts between file bytes and the settings object, and decides at start which file to trust.
 * It touches no disk itself: the caller passes the main file's bytes and a function that fetches
 * the backup's. The result also says which damaged files the caller must copy before it saves
 * again.
 */
#include "app/core/preferences_text.h"

#include "app/core/bounded_json.h"

#include <QStringDecoder>

std::optional<nlohmann::ordered_json> decodePreferencesText(const QByteArray& bytes, bool nullIsEmpty,
                                                            QString* error)
{
    auto fail = [error](const QString& text) -> std::optional<nlohmann::ordered_json> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Assigning to a QString is what runs the decoding, so hasError() means something only
    // afterwards; the text itself is not used. Stateless makes a sequence cut off at the end an
    // error.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return fail(QStringLiteral("FormatException: Invalid UTF-8 byte"));
    // A value nested past the limit cannot be copied or written back without ending the
    // program, so such a file counts as damaged.
    QString parseError;
    auto parsed = parseBoundedJson(bytes, &parseError);
    if (!parsed)
        return fail(parseError);
    if (parsed->is_null() && nullIsEmpty)
        return nlohmann::ordered_json::object();
    if (!parsed->is_object())
        return fail(QStringLiteral("the preference file does not hold a JSON object"));
    return parsed;
}

QByteArray encodePreferencesText(const nlohmann::ordered_json& map)
{
    // No indentation, and non-ASCII text stays as UTF-8. Invalid bytes in a string become the
    // replacement character, where the default handler would throw.
    return QByteArray::fromStdString(
        map.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

PreferencesRead readPreferencesFiles(const PreferencesFileBytes& main,
                                     const std::function<PreferencesFileBytes()>& readBackup)
{
    PreferencesRead read;
    if (!main.readable) {
        read.mainError = main.readError;
    } else if (main.bytes.isEmpty()) {
        read.mainError = QStringLiteral("the preference file is empty");
    } else if (auto map = decodePreferencesText(main.bytes, false, &read.mainError)) {
        read.map = std::move(*map);
        read.fromMain = true;
        return read;
    }
    // Text that is there but cannot be read is the user's settings in a damaged form.
    const bool mainDamaged = main.size > 0;
    bool backupDamaged = false;
    // A missing reader counts as an empty, undamaged backup.
    const PreferencesFileBytes backup = readBackup ? readBackup() : PreferencesFileBytes{};
    if (!backup.readable) {
        read.backupError = backup.readError;
        // A blank backup is no damage, whereas a main file of only blanks goes to the parser and
        // is.
        backupDamaged = backup.size > 0;
    } else if (!backup.bytes.trimmed().isEmpty()) {
        if (auto map = decodePreferencesText(backup.bytes, true, &read.backupError))
            read.map = std::move(*map);
        else
            backupDamaged = true;
    }
    // A damaged main file with a backup that gives settings keeps nothing aside; with an empty
    // backup the main file is kept. A damaged backup is kept even when the main file was merely
    // empty.
    if (backupDamaged || (mainDamaged && read.map.empty())) {
        read.keepMainAside = mainDamaged;
        read.keepBackupAside = backupDamaged;
    }
    return read;
}
