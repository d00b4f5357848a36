/*
 * Builds the toolbar row and keeps it in step with the score controller. Clicks go out to the home
 * controller's side panels, to the score's paging or to its toggles; the number button just emits
 * a signal, which the page answers by opening the number pad. Nothing is updated in the click
 * handlers themselves: the controller changes its state, its signals call refresh, and refresh
 * reads back everything shown. Both controllers are held by guarded pointers and checked before
 * use.
 */
#include "app/shell/ui/home_toolbar.h"

#include "app/core/registry.h"
#include "app/shell/home_controller.h"
#include "app/shell/ui/bar_button.h"
#include "app/shell/ui/fitted_title_button.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_panels.h"
#include "app/viewer/score_playback.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/page_controls.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

HomeToolbar::HomeToolbar(HomeController* home, ScoreController* score, QWidget* parent)
    : QWidget(parent), m_home(home), m_score(score)
{
    setObjectName(QStringLiteral("homeToolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(0);

    // The callback captures its own guarded pointer, so it does not depend on the toolbar and does
    // nothing once the home controller is gone.
    QPointer<HomeController> homeRef = m_home;
    m_menu = buildSideMenuButton(
        [homeRef]() {
            if (homeRef)
                homeRef->sidePanels()->openSideMenu();
        },
        this);
    m_menu->setFixedSize(46, 46);
    m_title = new FittedTitleButton(this);
    // With showLabel false the text is not drawn and serves as tooltip and accessible name.
    m_previous = new BarButton(IconGlyphs::kPrevious, QStringLiteral("上一首"), false, this);
    m_previous->setObjectName(QStringLiteral("previousScore"));
    m_number = new QPushButton(this);
    m_number->setObjectName(QStringLiteral("numberButton"));
    // Without focus the button does not take the keyboard away from the score when it is clicked.
    m_number->setFocusPolicy(Qt::NoFocus);
    m_number->setCursor(Qt::PointingHandCursor);
    m_number->setToolTip(QStringLiteral("选择曲目"));
    m_number->setFont(TextStyles::font(18, true));
    // The minimum width keeps the button from shrinking around a one-digit number.
    m_number->setMinimumWidth(56);
    m_number->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,0.16); "
                                           "border: none; border-radius: 4px; padding: 4px 10px; }"
                                           "QPushButton:hover { background: rgba(255,255,255,0.28); }"));
    m_next = new BarButton(IconGlyphs::kNext, QStringLiteral("下一首"), false, this);
    m_next->setObjectName(QStringLiteral("nextScore"));
    m_lyrics = new BarButton(IconGlyphs::kLyrics, QStringLiteral("歌词"), false, this);
    m_lyrics->setObjectName(QStringLiteral("lyricsButton"));
    m_mode = new BarButton(IconGlyphs::kSongMode, QStringLiteral("切换为伴奏模式"), false, this);
    m_mode->setObjectName(QStringLiteral("modeButton"));

    row->addWidget(m_menu);
    // The title is the one item with a stretch factor, so it takes the width the buttons leave and
    // fits its text to it.
    row->addWidget(m_title, 1);
    row->addWidget(m_previous);
    row->addWidget(m_number);
    row->addWidget(m_next);
    row->addWidget(m_lyrics);
    row->addWidget(m_mode);

    connect(m_title, &QAbstractButton::clicked, this, [this]() {
        if (m_home)
            m_home->sidePanels()->openCataloguePanel();
    });
    connect(m_previous, &QAbstractButton::clicked, this, [this]() {
        if (m_score)
            m_score->paging()->previousScore();
    });
    connect(m_next, &QAbstractButton::clicked, this, [this]() {
        if (m_score)
            m_score->paging()->nextScore();
    });
    // Signal is connected to signal: the toolbar has no number pad of its own and leaves the
    // opening to its owner.
    connect(m_number, &QPushButton::clicked, this, &HomeToolbar::numberPadRequested);
    connect(m_lyrics, &QAbstractButton::clicked, this, [this]() {
        if (m_score)
            m_score->toggleLyricsShown();
    });
    connect(m_mode, &QAbstractButton::clicked, this, [this]() {
        if (m_score)
            m_score->toggleSongMode();
    });
    if (m_score) {
        // These four signals cover the title, the number, the lyrics colour and the mode button;
        // one refresh serves them all, as it rereads the full state.
        for (auto signal : {&ScoreController::bookNameTextChanged, &ScoreController::displayedScoreChanged,
                            &ScoreController::lyricsShownChanged, &ScoreController::songModeChanged}) {
            connect(m_score, signal, this, &HomeToolbar::refresh);
        }
    }
    if (m_home)
        connect(m_home, &HomeController::openersChanged, this, &HomeToolbar::refresh);
    // Sets the first state, since the signals connected above report later changes only.
    refresh();
}

QWidget* HomeToolbar::bookTitle() const
{
    return m_title;
}

void HomeToolbar::refresh()
{
    // Without a score controller the widgets keep what they last showed, or their values from the
    // constructor.
    if (!m_score)
        return;
    m_title->setTitle(m_score->bookNameText());
    // The drop-down mark appears only when a book chooser can be opened; with no home controller
    // it is off.
    m_title->setShowsDropDown(m_home &&
                              m_home->sidePanels()->hasOpener(HomeController::SidePanel::bookChooser));
    m_number->setText(m_score->numberText());
    m_menu->setVisible(m_home && m_home->sidePanels()->hasOpener(HomeController::SidePanel::sideMenu));
    // The lyric layer and the play modes come with the player; until then their buttons stay away.
    m_lyrics->setVisible(Registry::isServed<ScoreWordsPanel>());
    // lyricsShown is compared with 1 rather than used as a truth value, so any other value leaves
    // the button white.
    m_lyrics->setColor(m_score->lyricsShown() == 1 ? QColor::fromRgba(ScoreController::kFavoriteAmber)
                                                   : QColor(Qt::white));
    m_mode->setVisible(Registry::isServed<ScorePlayback>());
    // The glyph stands for the mode in force, while the label names the mode a click switches to.
    // In song mode the button thus shows the song glyph with the tooltip "切换为伴奏模式".
    if (m_score->songMode()) {
        m_mode->setGlyph(IconGlyphs::kSongMode);
        m_mode->setLabel(QStringLiteral("切换为伴奏模式"));
    } else {
        m_mode->setGlyph(IconGlyphs::kAccompanimentMode);
        m_mode->setLabel(QStringLiteral("切换为歌曲模式"));
    }
}
