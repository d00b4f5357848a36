#include "app/library/model/result_row.h"

ResultRow::ResultRow(QSharedPointer<const QStringList> columns, QVariantList values)
    : m_columns(std::move(columns)), m_values(std::move(values))
{
}

int ResultRow::indexOf(const QString& column) const
{
    if (!m_columns)
        return -1;
    const int count = static_cast<int>(qMin(m_columns->size(), m_values.size()));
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

bool ResultRow::contains(const QString& column) const
{
    return indexOf(column) >= 0;
}

QVariant rowValue(const ResultRow& row, const QString& column)
{
    return row.value(column);
}
