/*
 * Builds the main pages on demand and tracks the one in front as an index into the slots' list.
 * Each open asks for the home tabs first, so that they take index 0 ahead of the page being
 * opened.
 */
#include "app/shell/home_main_pages.h"

#include "app/shell/home_side_panels.h"
#include "app/shell/home_word_panels.h"

HomeMainPages::HomeMainPages(HomeSidePanels* sidePanels, HomeWordPanels* wordPanels, QObject* parent)
    : QObject(parent), m_sidePanels(sidePanels), m_wordPanels(wordPanels)
{
}

void HomeMainPages::setFactory(Kind kind, Factory factory)
{
    m_slots.setFactory(kind, std::move(factory));
    Q_EMIT openersChanged();
}

const QList<QObject*>& HomeMainPages::pages()
{
    if (m_slots.panels().isEmpty()) {
        bool appended = false;
        m_slots.ensure(Kind::homeTabs, this, {}, &appended);
    }
    return m_slots.panels();
}

QObject* HomeMainPages::open(Kind kind)
{
    pages();
    bool appended = false;
    QObject* page = m_slots.ensure(kind, this, {}, &appended);
    if (!page)
        return nullptr;
    // The list is announced before the index moves, so a view can add the new page before it has
    // to show it.
    if (appended)
        Q_EMIT pagesChanged();
    const int index = m_slots.panels().indexOf(page);
    if (index != m_index) {
        m_index = index;
        Q_EMIT changed();
    }
    // Runs even when the page was already in front, so choosing it again still clears the panels.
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
