#pragma once

#include "app/library/model/result_row.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a select gives: the column names in statement order and the rows, or the error that
// stopped it (the file did not open, the statement failed) with neither columns nor rows. A
// select that matches nothing gives its columns, no rows and no error.
struct QueryResult
{
    QStringList columns;
    QList<ResultRow> rows;
    QString error;

    static QueryResult failure(const QString& error)
    {
        QueryResult result;
        result.error = error.isEmpty() ? QStringLiteral("unknown error") : error;
        return result;
    }

    bool ok() const { return error.isEmpty(); }
    bool isEmpty() const { return rows.isEmpty(); }
    // Callers check isEmpty() first.
    const ResultRow& firstRow() const { return rows.constFirst(); }
};
