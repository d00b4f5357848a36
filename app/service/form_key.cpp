#include "app/service/form_key.h"

#include "app/service/text_field.h"

void FormKey::addField(const QString& field, Check check, TextField* input, Look look)
{
    if (!m_checks.contains(field))
        m_order.append(field);
    m_checks.insert(field, std::move(check));
    m_looks.insert(field, std::move(look));
    m_inputs.insert(field, input);
    if (input) {
        connect(input, &TextField::textChanged, this, [this]() {
            if (m_validatesOnChange)
                recheck();
        });
    }
}

bool FormKey::validate()
{
    m_validatesOnChange = true;
    recheck();
    for (const QString& field : m_order) {
        if (!m_errors.value(field).isEmpty())
            return false;
    }
    return true;
}

void FormKey::recheck()
{
    QHash<QString, QString> errors;
    for (const QString& field : m_order) {
        const QString message = m_checks.value(field)();
        if (!message.isEmpty())
            errors.insert(field, message);
    }
    if (errors == m_errors)
        return;
    m_errors = errors;
    Q_EMIT errorsChanged();
}

void FormKey::reset()
{
    m_validatesOnChange = false;
    if (m_errors.isEmpty())
        return;
    m_errors.clear();
    Q_EMIT errorsChanged();
}
