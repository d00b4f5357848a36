/*
 * Looks up row values by column name and reads them with type checks. ResultRow finds the position
 * of a name in the shared column list and takes the value at that position. RowFields sits on top
 * of it: the strict reads go through take(), which keeps the first error for the caller to check
 * after the last read.
 */
#include "app/library/model/result_row.h"

#include <QMetaType>

ResultRow::ResultRow(QSharedPointer<const QStringList> columns, QVariantList values)
    : m_columns(std::move(columns)), m_values(std::move(values))
{
}

template <class Name> int ResultRow::indexOf(const Name& column) const
{
    if (!m_columns)
        return -1;
    // The shorter list sets the limit, so a name without a value counts as absent.
    const int count = static_cast<int>(qMin(m_columns->size(), m_values.size()));
    // Searching from the end lets the later duplicate win: with columns id, n, id the name "id"
    // gives index 2.
    for (int i = count - 1; i >= 0; --i) {
        if (m_columns->at(i) == column)
            return i;
    }
    return -1;
}

QVariant ResultRow::value(const QString& column) const
{
    const int index = indexOf(column);
    return index < 0 ? QVariant() : m_values.at(index);
}

QVariant ResultRow::value(QLatin1String column) const
{
    const int index = indexOf(column);
    return index < 0 ? QVariant() : m_values.at(index);
}

bool ResultRow::contains(const QString& column) const
{
    return indexOf(column) >= 0;
}

QVariant rowValue(const ResultRow& row, const QString& column)
{
    return row.value(column);
}

QVariant RowFields::take(const char* column, int typeId, const char* wanted)
{
    const QVariant value = m_row.value(QLatin1String(column));
    if (!ok())
        return QVariant();
    // The stored type must match exactly; the text "5" is refused as an integer, not converted.
    if (value.typeId() == typeId)
        return value;
    const QString got = value.isNull() ? QStringLiteral("null") : QString::fromLatin1(value.typeName());
    m_error =
        QStringLiteral("column %1 holds %2, not %3").arg(QLatin1String(column), got, QLatin1String(wanted));
    // The null value converts to 0 or "" in the callers.
    return QVariant();
}

qint64 RowFields::requiredInt(const char* column)
{
    return take(column, QMetaType::LongLong, "an integer").toLongLong();
}

QString RowFields::requiredText(const char* column)
{
    return take(column, QMetaType::QString, "a text").toString();
}

qint64 RowFields::optionalInt(const char* column, qint64 defaultValue)
{
    if (m_row.value(QLatin1String(column)).isNull())
        return defaultValue;
    const QVariant value = take(column, QMetaType::LongLong, "an integer");
    // Null here means that take() failed, now or on an earlier column.
    return value.isNull() ? defaultValue : value.toLongLong();
}

QString RowFields::optionalText(const char* column, const QString& defaultValue)
{
    // Bypasses take(), so this read never sets the error.
    const QVariant value = m_row.value(QLatin1String(column));
    return value.isNull() ? defaultValue : value.toString();
}

std::optional<QString> RowFields::nullableText(const char* column)
{
    const QVariant value = m_row.value(QLatin1String(column));
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}
