#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TextField;

// How a form's field is shown: the hint inside it while empty, the caption above it, and whether
// the typed characters are hidden.
struct FormFieldLook
{
    QString hint;
    QString label;
    bool obscured = false;
};

// The validation state of one form: its fields, each with a check that answers the message to
// show under the field ("" when the field is valid). Until the first validation the messages
// stay hidden; from then on every change of a field checks the form again.
class FormKey : public QObject
{
    Q_OBJECT
public:
    using Check = std::function<QString()>;
    using QObject::QObject;

    using Look = FormFieldLook;

    // The field's input, when given, re-checks the form on every change once it validates.
    void addField(const QString& field, Check check, TextField* input = nullptr, Look look = {});
    TextField* input(const QString& field) const { return m_inputs.value(field); }
    Look look(const QString& field) const { return m_looks.value(field); }
    // Turns on checking at every change and answers whether every field is valid now.
    bool validate();
    bool validatesOnChange() const { return m_validatesOnChange; }
    // The message shown under the field; "" while it is valid or the form has not validated.
    QString errorText(const QString& field) const { return m_errors.value(field); }
    QStringList fields() const { return m_order; }
    // A form opened afresh: no messages, no checking until the next validation.
    void reset();

Q_SIGNALS:
    void errorsChanged();

private:
    void recheck();

    QStringList m_order;
    QHash<QString, Check> m_checks;
    QHash<QString, TextField*> m_inputs;
    QHash<QString, Look> m_looks;
    QHash<QString, QString> m_errors;
    bool m_validatesOnChange = false;
};

// Switches the form to validate on every change and answers whether all its fields are valid.
inline bool validateForm(FormKey& form)
{
    return form.validate();
}
