#pragma once

#include <QString>

// The checks of the backup account form: the message under the field, or "" when it passes.
namespace WebdavValidation {
QString requireServiceAddress(const QString& text);
QString requireUserName(const QString& text);
QString requirePassword(const QString& text);
} // namespace WebdavValidation
