#pragma once

#include "app/songs/add_to_song_list_sheet.h"

#include <QPointer>
#include <QWidget>

class PlayController;
class QLabel;
class QScrollArea;
class QStackedWidget;

// The bottom sheet over the player that adds the playing song to one of the user's lists.
class AddToSongListPanel : public QWidget
{
    Q_OBJECT
public:
    explicit AddToSongListPanel(AddToSongListSheet* sheet, QWidget* parent = nullptr);

    AddToSongListSheet* sheet() const { return m_sheet; }
    bool isWide() const { return m_wide; }
    static constexpr int kWideWidth = 500;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void createSongListFromSheet();
    QWidget* makeEntry(int index, QWidget* parent);

    QPointer<AddToSongListSheet> m_sheet;
    QLabel* m_message = nullptr;
    QStackedWidget* m_middle = nullptr;
    QScrollArea* m_scroll = nullptr;
    bool m_wide = false;
    int m_builtWidth = -1;
};

// Opens the sheet for the controller's current song after the login check; answers false when
// the check failed (the account panel is open then and the player should make way).
bool openAddToSongListSheet(PlayController* controller, QWidget* context);
