#pragma once

// The sqlite3 command line beside the app: the same statement with its values written in, timed
// in batches since the command line's timer shows whole milliseconds.

#include "app/library/score_search.h"

#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace Bench {
// The value at fraction p of the sorted values; 0 for none.
inline double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int index = std::clamp(static_cast<int>(p * (values.size() - 1) + 0.5), 0, int(values.size()) - 1);
    return values.at(index);
}

inline QString sqlLiteral(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString();
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    return QString::number(value.toLongLong());
}

// The statement with its values written in, for the command line.
inline QString inlined(const SearchStatement& statement)
{
    QString sql;
    int next = 0;
    for (const QChar c : statement.sql) {
        if (c == QLatin1Char('?') && next < statement.parameters.size())
            sql += sqlLiteral(statement.parameters.at(next++));
        else
            sql += c;
    }
    return sql;
}

// Milliseconds per run of the statement in sqlite3, one value per batch of batch runs after one
// batch that warms the caches (as the app's first call does); empty without the command line or
// when it cannot run the statement (it lacks the app's tokenizer).
inline QList<double> commandLineTimes(const QString& mainPath, const QStringList& attached,
                                      const QString& sql, int samples, int batch)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty())
        return {};
    QString script = QStringLiteral(".output /dev/null\n");
    const char* names[] = {"db", "db2"};
    for (int i = 0; i < attached.size() && i < 2; ++i)
        script +=
            QStringLiteral("ATTACH DATABASE '%1' AS '%2';\n").arg(attached.at(i), QLatin1String(names[i]));
    script += QStringLiteral(".timer on\n");
    QString line;
    for (int r = 0; r < batch; ++r)
        line += sql + QStringLiteral("; ");
    for (int b = 0; b <= samples; ++b)
        script += line + QLatin1Char('\n');
    QProcess process;
    process.start(program, {mainPath});
    process.write(script.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(300000);
    if (!process.readAllStandardError().trimmed().isEmpty())
        return {};
    QList<double> times;
    for (const QByteArray& out : process.readAllStandardOutput().split('\n')) {
        if (out.startsWith("Run Time: real "))
            times.append(out.mid(15).split(' ').first().toDouble() * 1000.0 / batch);
    }
    return times.mid(1);
}
} // namespace Bench
