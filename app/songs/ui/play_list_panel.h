#pragma once

#include "app/songs/model/music_ptr.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class PlayController;
class QLabel;
class QListWidget;
class QAbstractButton;

// The play list as a modal sheet along the bottom of the window: a copy of the list at opening, the current
// row in the theme colour, tap to play, a delete icon per row that takes the item out of the play list.
class PlayListPanel : public QWidget
{
    Q_OBJECT
public:
    PlayListPanel(PlayController* controller, QWidget* parent = nullptr);

    static constexpr int kRowHeight = 40;
    static int sheetHeightFor(int count) { return qMin(count * kRowHeight + 80, 500); }
    // "附" for an appendix entry, its number unless 0, a blank and the name.
    static QString rowText(const Music& music);

    int highlightedIndex() const { return m_highlighted; }
    const QList<MusicPtr>& items() const { return m_items; }
    QListWidget* list() const { return m_list; }
    void playRow(int row);
    void removeRow(int row);
    void scrollToHighlighted();
    // "我的歌单": the user's lists in a menu; the chosen one replaces the play list.
    QCoro::Task<> chooseMySongList();
    QAbstractButton* mySongListsButton() const { return m_mySongLists; }

private:
    void rebuild();
    void updateHeader();

    QPointer<PlayController> m_controller;
    QList<MusicPtr> m_items;
    int m_highlighted = -1;
    QListWidget* m_list = nullptr;
    QLabel* m_header = nullptr;
    QAbstractButton* m_modeButton = nullptr;
    QAbstractButton* m_mySongLists = nullptr;
};

// Opens the panel when the controller has a current item; null otherwise.
PlayListPanel* openPlayListPanel(PlayController* controller, QWidget* context = nullptr);
