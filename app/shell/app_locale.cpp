/*
 * Makes Chinese the default locale and installs Qt's own catalogues, remembering in statics what
 * was loaded.
 */
#include "app/shell/app_locale.h"

#include "app/core/logger.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList AppLocale::install()
{
    static QStringList loaded;
    static bool installed = false;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // The locale is set on each call, the translators only once. A call made before the
    // application object exists does not use up that one chance.
    if (installed || !QCoreApplication::instance())
        return loaded;
    installed = true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtmultimedia")}) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        // Searches for names such as qtbase_zh_CN, then shorter ones such as qtbase_zh.
        if (translator->load(chinese, catalogue, QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            loaded << catalogue;
        } else {
            // Without the catalogue Qt's own texts stay English; the app's texts are unaffected.
            logError(QStringLiteral("loadTranslation"), catalogue + QStringLiteral(" in ") + folder);
            delete translator;
        }
    }
    return loaded;
}
