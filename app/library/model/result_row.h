#pragma once

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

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
    // The same for a name written in the code, without making a string of it first.
    QVariant value(QLatin1String column) const;
    bool contains(const QString& column) const;
    // True when the row holds no column at all.
    bool isEmpty() const { return m_values.isEmpty(); }
    int size() const { return static_cast<int>(m_values.size()); }
    QStringList columns() const { return m_columns ? *m_columns : QStringList(); }
    const QVariantList& values() const { return m_values; }

private:
    template <class Name> int indexOf(const Name& column) const;

    QSharedPointer<const QStringList> m_columns;
    QVariantList m_values;
};

QVariant rowValue(const ResultRow& row, const QString& column);

// Reads the columns of one row by their stored type: an integer must be an integer, a text a
// text. The first broken rule is kept as the error and later reads answer their default, so a
// reader checks ok() once.
class RowFields
{
public:
    explicit RowFields(const ResultRow& row) : m_row(row) {}

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    qint64 requiredInt(const char* column);
    QString requiredText(const char* column);
    // Null gives the default; a value of another type is an error.
    qint64 optionalInt(const char* column, qint64 defaultValue);
    // Null gives the default; any other value is read as it converts.
    QString optionalText(const char* column, const QString& defaultValue = QString());
    // Null gives none; any other value is read as it converts.
    std::optional<QString> nullableText(const char* column);

private:
    QVariant take(const char* column, int typeId, const char* wanted);

    const ResultRow& m_row;
    QString m_error;
};
