/*
 * Keeps the application's sheet service as a bare pointer that setInstance replaces without
 * deleting, and announces progress text only when it differs.
 */
#include "app/core/sheet_service.h"

namespace {
SheetService* g_sheets = nullptr;
}

void SheetService::setInstance(SheetService* service)
{
    g_sheets = service;
}

SheetService* SheetService::instance()
{
    return g_sheets;
}

void SheetProgress::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged(m_text);
}
