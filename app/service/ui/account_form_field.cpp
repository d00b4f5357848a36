#include "app/service/ui/account_form_field.h"

#include "app/service/form_key.h"
#include "app/service/text_field.h"
#include "app/widgets/text_styles.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AccountFormField::AccountFormField(FormKey* form, QString fieldName, QWidget* parent)
    : QWidget(parent), m_input(form ? form->input(fieldName) : nullptr), m_form(form),
      m_fieldName(std::move(fieldName))
{
    const FormKey::Look options = form ? form->look(m_fieldName) : FormKey::Look();
    setObjectName(QStringLiteral("field_") + m_fieldName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    if (!options.label.isEmpty()) {
        auto* label = new QLabel(options.label, this);
        label->setObjectName(QStringLiteral("fieldLabel"));
        TextStyles::grey12.applyTo(label);
        column->addWidget(label);
    }
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("fieldEdit"));
    m_edit->setPlaceholderText(options.hint);
    TextStyles::size14.applyTo(m_edit);
    if (options.obscured)
        m_edit->setEchoMode(QLineEdit::Password);
    column->addWidget(m_edit);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setStyleSheet(QStringLiteral("color: #D32F2F;"));
    TextStyles::size12.applyTo(m_error);
    m_error->setVisible(false);
    column->addWidget(m_error);

    if (m_input) {
        m_edit->setText(m_input->text());
        connect(m_edit, &QLineEdit::textEdited, m_input, &TextField::setText);
        connect(m_input, &TextField::textChanged, m_edit, [this](const QString& text) {
            if (m_edit->text() != text)
                m_edit->setText(text);
        });
    }
    connect(m_edit, &QLineEdit::returnPressed, this, &AccountFormField::submitted);
    if (m_form)
        connect(m_form, &FormKey::errorsChanged, this, &AccountFormField::showError);
    showError();
}

QList<AccountFormField*> addFormFields(FormKey* form, QBoxLayout* layout, QWidget* parent)
{
    QList<AccountFormField*> fields;
    for (const QString& name : form->fields()) {
        auto* field = new AccountFormField(form, name, parent);
        layout->addWidget(field);
        fields << field;
    }
    return fields;
}

void AccountFormField::setHint(const QString& hint)
{
    m_edit->setPlaceholderText(hint);
}

void AccountFormField::showError()
{
    const QString message = m_form ? m_form->errorText(m_fieldName) : QString();
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}
