#pragma once

#include "app/library/model/result_row.h"

#include <QList>
#include <QStringList>

// What a select gives: the column names in statement order and the rows. A failed statement
// gives both empty; a select that matches nothing gives its columns and no rows.
struct QueryResult
{
    QStringList columns;
    QList<ResultRow> rows;

    bool isEmpty() const { return rows.isEmpty(); }
    // Callers check isEmpty() first.
    const ResultRow& firstRow() const { return rows.constFirst(); }
};
