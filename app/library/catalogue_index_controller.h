#pragma once

#include "app/core/base_controller.h"
#include "app/library/catalogue_index.h"

#include <QStringList>
#include <QTimer>

// The catalogue index of the current book ("BookName"): the four lists and the chosen tab. It
// rebuilds them when the book changes to one of another name.
class CatalogueIndexController : public BaseController
{
    Q_OBJECT
public:
    explicit CatalogueIndexController(QObject* parent = nullptr);

    SongBookPtr book() const { return m_book; }
    QString title() const { return m_title; }
    const QStringList& tabLabels() const { return m_tabLabels; }
    int shownTab() const { return m_shownTab; }
    void showTab(int index);

    QString keyword() const { return m_keyword; }
    // Filters the numbers 500 ms after the last change of a burst.
    void setKeyword(const QString& keyword);

    const QList<SongPtr>& numberList() const { return m_numberList; }
    const QList<CatalogueGroup>& strokeGroups() const { return m_strokeGroups; }
    const QList<CatalogueGroup>& pinyinGroups() const { return m_pinyinGroups; }
    const QList<CatalogueGroup>& categoryGroups() const { return m_categoryGroups; }
    const QList<CategorySection>& categorySections() const { return m_categorySections; }

    // The score each tab marks; a tap or the displayed score sets all four.
    SongPtr selectedScore() const { return m_selected; }
    void setScoreTexts(const SongPtr& score);
    void onCatalogueBookChanged(const QString& name);
    void loadCatalogueIndex();

    static constexpr int kKeywordDelayMs = 500;

Q_SIGNALS:
    void indexChanged();
    void numbersChanged();
    void tabsChanged();
    void shownTabChanged();
    void selectionChanged();

protected:
    void onStart() override;

private:
    void updateTabs();

    SongBookPtr m_book;
    QString m_title;
    QStringList m_tabLabels;
    int m_shownTab = 0;
    QString m_keyword;
    QTimer m_keywordTimer;
    QList<SongPtr> m_numberList;
    QList<CatalogueGroup> m_strokeGroups;
    QList<CatalogueGroup> m_pinyinGroups;
    QList<CatalogueGroup> m_categoryGroups;
    QList<CategorySection> m_categorySections;
    SongPtr m_selected;
    quint64 m_loadGeneration = 0;
};
