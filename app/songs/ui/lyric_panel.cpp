/*
 * Binds an LRC text editor, a player slider and a set of buttons to a LyricInfoController. The
 * constructor builds the widgets, connects both directions and then runs the show functions once
 * for the first state. User input goes to the controller, and the controller's and player's
 * signals come back through the show functions, which read the state afresh. m_applying marks the
 * changes the panel itself makes to the text and cursor, so they are not reported back as edits.
 */
#include "app/songs/ui/lyric_panel.h"

#include "app/songs/lyric_info_controller.h"
#include "app/songs/play_controller.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/menu_below.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kAlarmAdd = 0xE856;
constexpr int kAlarmOff = 0xE857;
constexpr int kSkipNext = 0xE044;
constexpr int kMoreVert = 0xE5D4;
constexpr int kBarHeight = 46;

QToolButton* iconButton(QWidget* parent, int glyph, const QString& tip, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(glyph, 24, parent->palette().color(QPalette::ButtonText)));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}
} // namespace

LyricPanel::LyricPanel(LyricInfoController* controller, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_close(std::move(close))
{
    setObjectName(QStringLiteral("lyricPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The build functions create the labels, buttons and slider that the show functions write to
    // without a null check, so they run before any show call.
    layout->addWidget(buildToolbar());

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("lrcText"));
    m_text->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid palette(mid); border-radius: 4px; "
                       "padding: 10px; }"));
    auto* textBox = new QWidget(this);
    auto* textLayout = new QVBoxLayout(textBox);
    textLayout->setContentsMargins(8, 4, 8, 4);
    textLayout->addWidget(m_text);
    layout->addWidget(textBox, 1);
    layout->addWidget(buildBar());

    connect(m_text, &QPlainTextEdit::textChanged, this, [this]() {
        // Text and cursor position travel together. Without the m_applying test, text set by
        // showText would return to the controller as if the user had typed it.
        if (!m_applying && m_controller)
            m_controller->setEditedText(m_text->toPlainText(), m_text->textCursor().position());
    });
    connect(m_text, &QPlainTextEdit::cursorPositionChanged, this, [this]() {
        if (!m_applying && m_controller)
            m_controller->setCursor(m_text->textCursor().position());
    });
    connect(controller, &LyricInfoController::textChanged, this, &LyricPanel::showText);
    connect(controller, &LyricInfoController::selectionChanged, this, &LyricPanel::showSelection);
    // The editor is the context object here, so this connection ends with the editor rather than
    // with the panel.
    connect(controller, &LyricInfoController::focusRequested, m_text, [this]() { m_text->setFocus(); });
    connect(controller, &LyricInfoController::infoChanged, this, &LyricPanel::showInfo);
    connect(controller, &LyricInfoController::auditorChanged, this, &LyricPanel::showButtons);
    connect(controller, &LyricInfoController::busyChanged, this, &LyricPanel::showButtons);
    // A controller may have no player; showPlayer then leaves the play button and slider as
    // buildBar made them.
    if (PlayController* player = controller->player())
        connect(player, &PlayController::changed, this, &LyricPanel::showPlayer);
    showText();
    showInfo();
    showPlayer();
    showButtons();
}

QWidget* LyricPanel::buildToolbar()
{
    auto* bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    m_addTag = iconButton(bar, kAlarmAdd, QStringLiteral("添加时间标签"), QStringLiteral("addTimeTag"));
    m_removeTag = iconButton(bar, kAlarmOff, QStringLiteral("删除时间标签"), QStringLiteral("removeTimeTag"));
    connect(m_addTag, &QAbstractButton::clicked, this, [this]() { m_controller->addTimeTag(); });
    connect(m_removeTag, &QAbstractButton::clicked, this, [this]() { m_controller->removeTimeTag(); });
    row->addWidget(m_addTag);
    row->addWidget(m_removeTag);

    auto* titles = new QWidget(bar);
    auto* column = new QVBoxLayout(titles);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(0);
    m_title = new QLabel(titles);
    m_title->setObjectName(QStringLiteral("lrcTitle"));
    // Plain text keeps a title that contains markup characters from being rendered as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_credit = new QLabel(titles);
    m_credit->setObjectName(QStringLiteral("lrcCredit"));
    m_credit->setTextFormat(Qt::PlainText);
    QFont small = m_credit->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_credit->setFont(small);
    column->addWidget(m_title);
    column->addWidget(m_credit);
    row->addWidget(titles, 1);

    m_refresh = iconButton(bar, IconGlyphs::kRefresh, QString(), QStringLiteral("lrcRefresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this]() { m_controller->reloadLyricInfo(); });
    row->addWidget(m_refresh);
    m_menu = iconButton(bar, kMoreVert, QString(), QStringLiteral("lrcMenu"));
    // A coroutine, because the menu's result is awaited; the menu lives in the coroutine's frame
    // until then.
    connect(m_menu, &QAbstractButton::clicked, this, [this]() -> QCoro::Task<> {
        QPointer<LyricPanel> self(this);
        QMenu menu(this);
        QAction* exit = menu.addAction(QStringLiteral("退出Lrc编辑"));
        QAction* chosen = co_await showMenuBelow(m_menu, &menu);
        // The panel may be gone when the wait ends, so self is tested before m_close is read. An
        // empty m_close makes the entry do nothing.
        if (self && chosen == exit && m_close)
            m_close();
    });
    row->addWidget(m_menu);
    return bar;
}

QWidget* LyricPanel::buildBar()
{
    auto* bar = new QWidget(this);
    // Only a minimum, unlike the toolbar's fixed height, because this bar stacks the slider over a
    // row of buttons.
    bar->setMinimumHeight(kBarHeight);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(8, 0, 8, 4);
    column->setSpacing(0);
    m_slider = new QSlider(Qt::Horizontal, bar);
    m_slider->setObjectName(QStringLiteral("lrcSlider"));
    // The steps stand for a fraction of the whole: position 250 seeks to 250 / 1000 = 0.25.
    m_slider->setRange(0, kSliderSteps);
    // Only the user's moves seek; the player's own progress moves the slider without seeking.
    connect(m_slider, &QSlider::sliderMoved, this,
            [this](int value) { m_controller->seekFromSlider(double(value) / kSliderSteps); });
    // Covers keyboard, page and wheel steps, for which sliderMoved is not emitted. A drag also
    // triggers SliderMove, so that action is skipped to avoid seeking twice. The signal comes
    // before value() is updated, hence sliderPosition().
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            m_controller->seekFromSlider(double(m_slider->sliderPosition()) / kSliderSteps);
    });
    column->addWidget(m_slider);

    auto* row = new QHBoxLayout();
    m_play = iconButton(bar, PlayController::kIconPlay, QStringLiteral("播放"), QStringLiteral("lrcPlay"));
    connect(m_play, &QAbstractButton::clicked, this, [this]() { m_controller->togglePlayFromEditor(); });
    m_nextTag = iconButton(bar, kSkipNext, QStringLiteral("播放下个时间标签"), QStringLiteral("playNextTag"));
    connect(m_nextTag, &QAbstractButton::clicked, this, [this]() { m_controller->playNextTag(); });
    m_check = new QPushButton(QStringLiteral("校对完成"), bar);
    m_check->setObjectName(QStringLiteral("lrcCheck"));
    connect(m_check, &QPushButton::clicked, this, [this]() { m_controller->markLrcChecked(); });
    m_upload = new QPushButton(QStringLiteral("上传"), bar);
    m_upload->setObjectName(QStringLiteral("lrcUpload"));
    connect(m_upload, &QPushButton::clicked, this, [this]() { m_controller->uploadLrc(); });
    row->addWidget(m_play);
    row->addWidget(m_nextTag);
    row->addStretch(1);
    row->addWidget(m_check);
    row->addWidget(m_upload);
    column->addLayout(row);
    return bar;
}

// Brings the editor in line with the controller's text, then restores the selection, which
// setPlainText would otherwise leave at the start.
void LyricPanel::showText()
{
    // Equal text is not set again, because setPlainText clears the undo history and moves the
    // cursor even when nothing differs.
    if (m_text->toPlainText() != m_controller->text()) {
        // setPlainText emits its change signals before it returns, so the flag has to be up around
        // exactly this call.
        m_applying = true;
        m_text->setPlainText(m_controller->text());
        m_applying = false;
    }
    showSelection();
}

// Positions are held within 0 and the text's length, since QTextCursor refuses a position outside
// the document and would stay where it was.
void LyricPanel::showSelection()
{
    const int length = int(m_text->toPlainText().size());
    QTextCursor cursor = m_text->textCursor();
    m_applying = true;
    // The first call sets the anchor and the second moves only the caret: start 5 and cursor 9
    // select characters 5 to 8 with the caret at 9. Equal values give a plain caret.
    cursor.setPosition(qBound(0, m_controller->selectionStart(), length));
    cursor.setPosition(qBound(0, m_controller->cursor(), length), QTextCursor::KeepAnchor);
    m_text->setTextCursor(cursor);
    m_applying = false;
}

void LyricPanel::showInfo()
{
    m_title->setText(m_controller->title());
    m_credit->setText(m_controller->credit());
    // An empty credit is hidden so that the title takes the height alone.
    m_credit->setVisible(!m_controller->credit().isEmpty());
}

// Runs on each change of the player, so icon, tooltip and slider are derived from its state and
// not from the button clicks.
void LyricPanel::showPlayer()
{
    PlayController* player = m_controller->player();
    if (!player)
        return;
    const bool showsPlay = player->playPauseIcon() == PlayController::kIconPlay;
    m_play->setIcon(AppIcons::icon(showsPlay ? PlayController::kIconPlay : PlayController::kIconPause, 24,
                                   palette().color(QPalette::ButtonText)));
    m_play->setToolTip(showsPlay ? QStringLiteral("播放") : QStringLiteral("暂停"));
    // While the user holds the handle, progress must not pull it away. Otherwise progress 0.4567
    // becomes qRound(456.7) = 457; setValue emits neither sliderMoved nor actionTriggered, so this
    // does not seek.
    if (!m_slider->isSliderDown())
        m_slider->setValue(qRound(player->progress() * kSliderSteps));
}

// Serves both auditorChanged and busyChanged. The role decides whether the check button is seen; a
// busy controller disables both buttons but leaves them in place, so the row does not shift.
void LyricPanel::showButtons()
{
    m_check->setVisible(m_controller->isAuditor());
    m_check->setEnabled(!m_controller->busy());
    m_upload->setEnabled(!m_controller->busy());
}
