#pragma once

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// One row of a query result: each value under the column name the engine reported for it.
// Values are qint64, double, QString, QByteArray or a null QVariant. The rows of one result
// share their column list, so a large result costs one list of names, not one map per row.
class ResultRow
{
public:
    ResultRow() = default;
    ResultRow(QSharedPointer<const QStringList> columns, QVariantList values);

    // The value of the column with exactly this name, or a null value when there is none.
    // When a name occurs twice the later column wins, as in a map filled in column order.
    QVariant value(const QString& column) const;
    bool contains(const QString& column) const;
    // True when the row holds no column at all.
    bool isEmpty() const { return m_values.isEmpty(); }
    int size() const { return static_cast<int>(m_values.size()); }
    QStringList columns() const { return m_columns ? *m_columns : QStringList(); }
    const QVariantList& values() const { return m_values; }

private:
    int indexOf(const QString& column) const;

    QSharedPointer<const QStringList> m_columns;
    QVariantList m_values;
};

QVariant rowValue(const ResultRow& row, const QString& column);
