#include "app/shell/home_main_pages.h"

#include "app/shell/home_side_panels.h"
#include "app/shell/home_word_panels.h"

HomeMainPages::HomeMainPages(HomeSidePanels* sidePanels, HomeWordPanels* wordPanels, QObject* parent)
    : QObject(parent), m_sidePanels(sidePanels), m_wordPanels(wordPanels)
{
}

void HomeMainPages::setFactory(Kind kind, Factory factory)
{
    m_factories.insert(kind, std::move(factory));
    Q_EMIT openersChanged();
}

const QList<QObject*>& HomeMainPages::pages()
{
    if (m_pages.isEmpty()) {
        const auto factory = m_factories.value(Kind::homeTabs);
        if (QObject* page = factory ? factory() : nullptr) {
            m_slots.insert(Kind::homeTabs, page);
            m_pages.append(page);
        }
    }
    return m_pages;
}

QObject* HomeMainPages::open(Kind kind)
{
    pages();
    QObject* page = m_slots.value(kind);
    if (!page) {
        const auto factory = m_factories.value(kind);
        if (!factory)
            return nullptr;
        page = factory();
        if (!page)
            return nullptr;
        m_slots.insert(kind, page);
    }
    if (!m_pages.contains(page)) {
        m_pages.append(page);
        Q_EMIT pagesChanged();
    }
    const int index = m_pages.indexOf(page);
    if (index != m_index) {
        m_index = index;
        Q_EMIT changed();
    }
    m_sidePanels->hide();
    m_wordPanels->close();
    return page;
}

void HomeMainPages::selectFirstTab()
{
    if (m_index == 0)
        return;
    m_index = 0;
    Q_EMIT changed();
}
