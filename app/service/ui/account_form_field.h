#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class FormKey;
class QLabel;
class QLineEdit;
class TextField;

// One field of an account form: an optional label, a line edit that follows the controller's
// input both ways, and the form's message for the field under it.
class AccountFormField : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString hint;
        QString label;
        bool obscured = false; // the typed characters are hidden
    };

    AccountFormField(TextField* input, FormKey* form, QString fieldName, Options options,
                     QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QLabel* errorLabel() const { return m_error; }
    void setHint(const QString& hint);

Q_SIGNALS:
    // Enter in the field.
    void submitted();

private:
    void showError();

    QPointer<TextField> m_input;
    QPointer<FormKey> m_form;
    QString m_fieldName;
    QLineEdit* m_edit = nullptr;
    QLabel* m_error = nullptr;
};
