#include "sample_library_maker.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // Text on the score pages needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes the sample song library."));
    parser.addHelpOption();
    const QCommandLineOption sql(QStringLiteral("sql"), QStringLiteral("Folder of the SQL files."),
                                 QStringLiteral("dir"));
    const QCommandLineOption assets(QStringLiteral("assets"),
                                    QStringLiteral("Output folder of the shipped files."),
                                    QStringLiteral("dir"));
    const QCommandLineOption content(QStringLiteral("content"),
                                     QStringLiteral("Output folder of the score images."),
                                     QStringLiteral("dir"));
    parser.addOptions({sql, assets, content});
    parser.process(app);
    if (!parser.isSet(sql) || !parser.isSet(assets) || !parser.isSet(content)) {
        std::fprintf(stderr, "make-sample-library: --sql, --assets and --content are required\n");
        return 2;
    }
    SampleLibraryMaker maker(parser.value(sql), parser.value(assets), parser.value(content));
    QString error;
    if (!maker.run(&error)) {
        std::fprintf(stderr, "make-sample-library: %s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}
