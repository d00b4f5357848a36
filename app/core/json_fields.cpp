/*
 * Reads typed fields from one JSON object and remembers the first failure. Every reader looks its
 * key up through find() and reports a mismatch through fail(). Once an error is set, the readers
 * answer their fallback values even for good fields, so a caller can read a whole record and test
 * ok() at the end.
 */
#include "app/core/json_fields.h"

// Only a reference is kept, so the JSON value must outlive this reader. A value that is not an
// object sets the error at once.
JsonFields::JsonFields(const Json& object) : m_object(object)
{
    if (!object.is_object())
        m_error = QStringLiteral("expected a JSON object, got ") + QString::fromLatin1(object.type_name());
}

// Null means the key is absent; a key holding JSON null gives a pointer to that null value. The
// pointer refers into the object.
const JsonFields::Json* JsonFields::find(const char* key) const
{
    if (!m_object.is_object())
        return nullptr;
    auto it = m_object.find(key);
    return it == m_object.end() ? nullptr : &*it;
}

void JsonFields::fail(const char* key, const char* wanted)
{
    // The first error stays, which lets the required readers call fail() without checking for an
    // earlier one.
    if (!m_error.isEmpty())
        return;
    const Json* value = find(key);
    const QString got = value ? QString::fromLatin1(value->type_name()) : QStringLiteral("nothing");
    // A missing "id" gives: "id" must be an integer, got nothing. For 5.0 it ends in "got number",
    // as the library names integers and reals alike.
    m_error = QStringLiteral("\"%1\" must be %2, got %3")
                  .arg(QString::fromLatin1(key), QString::fromLatin1(wanted), got);
}

// The 0 answered on failure looks like a real value; only ok() tells them apart.
qint64 JsonFields::requiredInt(const char* key)
{
    const Json* value = find(key);
    if (ok() && value && value->is_number_integer())
        return value->get<qint64>();
    fail(key, "an integer");
    return 0;
}

QString JsonFields::requiredText(const char* key)
{
    const Json* value = find(key);
    if (ok() && value && value->is_string())
        return text(*value);
    fail(key, "a text");
    return QString();
}

bool JsonFields::requiredBool(const char* key)
{
    const Json* value = find(key);
    if (ok() && value && value->is_boolean())
        return value->get<bool>();
    fail(key, "a truth value");
    return false;
}

double JsonFields::requiredReal(const char* key)
{
    const Json* value = find(key);
    // Wider than the integer rule: is_number() takes both 5 and 5.5.
    if (ok() && value && value->is_number())
        return value->get<double>();
    fail(key, "a number");
    return 0;
}

// None stands for JSON null and also for a failure, so ok() must be checked. An absent key is an
// error here, unlike in optionalNullableText().
std::optional<QString> JsonFields::nullableText(const char* key)
{
    const Json* value = find(key);
    if (ok() && value && value->is_null())
        return std::nullopt;
    if (ok() && value && value->is_string())
        return text(*value);
    fail(key, "a text or null");
    return std::nullopt;
}

qint64 JsonFields::optionalInt(const char* key, qint64 defaultValue)
{
    const Json* value = find(key);
    // Checked first, so after an earlier error the default comes back even when this field is
    // valid.
    if (!ok())
        return defaultValue;
    if (!value || value->is_null())
        return defaultValue;
    if (value->is_number_integer())
        return value->get<qint64>();
    fail(key, "an integer");
    return defaultValue;
}

QString JsonFields::optionalText(const char* key, const QString& defaultValue)
{
    const Json* value = find(key);
    if (!ok())
        return defaultValue;
    if (!value || value->is_null())
        return defaultValue;
    if (value->is_string())
        return text(*value);
    fail(key, "a text");
    return defaultValue;
}

bool JsonFields::optionalBool(const char* key, bool defaultValue)
{
    const Json* value = find(key);
    if (!ok())
        return defaultValue;
    if (!value || value->is_null())
        return defaultValue;
    if (value->is_boolean())
        return value->get<bool>();
    fail(key, "a truth value");
    return defaultValue;
}

double JsonFields::optionalReal(const char* key, double defaultValue)
{
    const Json* value = find(key);
    if (!ok())
        return defaultValue;
    if (!value || value->is_null())
        return defaultValue;
    // An integer is accepted and converted, as in requiredReal().
    if (value->is_number())
        return value->get<double>();
    fail(key, "a number");
    return defaultValue;
}

std::optional<QString> JsonFields::optionalNullableText(const char* key)
{
    const Json* value = find(key);
    // All three cases share one answer, so the caller cannot tell an absent key from a null one.
    if (!ok() || !value || value->is_null())
        return std::nullopt;
    if (value->is_string())
        return text(*value);
    fail(key, "a text");
    return std::nullopt;
}
