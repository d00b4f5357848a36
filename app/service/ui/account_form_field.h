#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class FormKey;
class QBoxLayout;
class QLabel;
class QLineEdit;
class TextField;

// One field of an account form, shown as the form describes it: an optional label, a line edit
// that follows the field's input both ways, and the form's message for the field under it.
class AccountFormField : public QWidget
{
    Q_OBJECT
public:
    AccountFormField(FormKey* form, QString fieldName, QWidget* parent = nullptr);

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

// A widget for every field of the form, in the form's order, added to the layout.
QList<AccountFormField*> addFormFields(FormKey* form, QBoxLayout* layout, QWidget* parent);
