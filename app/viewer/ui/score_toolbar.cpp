/*
 * Shows the controller's menu entries as a row of square buttons and carries out the one that is
 * clicked. rebuild() replaces the buttons when the entries or the displayed score change, and
 * leaves out actions whose service is not registered. followHint() shows, hides or fades the whole
 * bar as the controller asks. Clicks arrive in runScoreMenuAction(), which passes the work to the
 * controller, to a registered service or to a menu opened below the button.
 */
#include "app/viewer/ui/score_toolbar.h"

#include "app/core/registry.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_outputs.h"
#include "app/viewer/score_panels.h"
#include "app/viewer/score_playback.h"
#include "app/viewer/score_share.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/text_styles.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>

namespace {
// One entry: the glyph (18, white) above its label (10, white).
class EntryButton : public QAbstractButton
{
public:
    EntryButton(int glyph, const QString& label, QWidget* parent) : QAbstractButton(parent), m_glyph(glyph)
    {
        setText(label);
        setObjectName(QStringLiteral("scoreMenu_") + label);
        setToolTip(label);
        setCursor(Qt::PointingHandCursor);
        // A click must not take the keyboard focus from the score.
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(ScoreToolbar::kEntrySize, ScoreToolbar::kEntrySize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Translucent white lets the toolbar's theme colour show through, twice as strong while
        // pressed as under the mouse.
        if (isDown() || underMouse())
            painter.fillRect(rect(), QColor(255, 255, 255, isDown() ? 56 : 28));
        painter.setPen(Qt::white);
        painter.setFont(AppIcons::font(18));
        painter.drawText(QRect(0, 3, width(), 20), Qt::AlignCenter, AppIcons::glyph(m_glyph));
        QFont font = TextStyles::font(10);
        painter.setFont(font);
        painter.drawText(QRect(0, 23, width(), 14), Qt::AlignCenter, text());
    }
    // The highlight depends on underMouse() at paint time, so entering and leaving each ask for a
    // repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    int m_glyph;
};
} // namespace

ScoreToolbar::ScoreToolbar(ScoreController* score, QWidget* parent) : QWidget(parent), m_score(score)
{
    setObjectName(QStringLiteral("scoreToolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_opacity = new QGraphicsOpacityEffect(this);
    // The effect starts out partly transparent by default, so full opacity is set explicitly. It
    // applies to the buttons too, as they are children.
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    if (m_score) {
        connect(m_score, &ScoreController::moreMenuEntriesChanged, this, &ScoreToolbar::rebuild);
        connect(m_score, &ScoreController::displayedScoreChanged, this, &ScoreToolbar::rebuild);
        connect(m_score, &ScoreController::hintChanged, this, &ScoreToolbar::followHint);
        connect(m_score, &BaseController::themeColorChanged, this, qOverload<>(&QWidget::update));
    }
    // The signals report only later changes, so the present entries and hint are taken over here.
    rebuild();
    followHint();
}

// The registry is asked only during rebuild(); a service that comes or goes later changes the bar
// at the next rebuild.
bool ScoreToolbar::isOffered(ScoreAction action) const
{
    switch (action) {
    case ScoreAction::description:
        return Registry::isServed<ScorePanels>();
    case ScoreAction::recording:
        return Registry::isServed<ScoreRecording>();
    case ScoreAction::print:
        return Registry::isServed<ScorePrinting>();
    default:
        return true;
    }
}

void ScoreToolbar::rebuild()
{
    if (!m_score)
        return;
    // Deleting a button also takes it out of the layout, so the new ones start from an empty row.
    qDeleteAll(m_entries);
    m_entries.clear();
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (const auto& entry : m_score->adjustMoreMenuEntries()) {
        if (!isOffered(entry.action))
            continue;
        auto* button = new EntryButton(entry.icon, entry.label, this);
        // The lambda outlives the loop, so it takes the action by value and not through the
        // reference to entry.
        const ScoreAction action = entry.action;
        connect(button, &QAbstractButton::clicked, this,
                [this, action, button]() { runScoreMenuAction(action, button); });
        row->addWidget(button);
        m_entries.append(button);
    }
    // The bar is exactly as wide as its buttons; with no entry its width is 0.
    setFixedSize(kEntrySize * static_cast<int>(m_entries.size()), kEntrySize);
}

QStringList ScoreToolbar::labels() const
{
    QStringList out;
    // The cast holds because rebuild() puts nothing but EntryButtons into the list.
    for (auto* entry : m_entries)
        out << static_cast<QAbstractButton*>(entry)->text();
    return out;
}

QWidget* ScoreToolbar::entry(const QString& label) const
{
    for (auto* entry : m_entries) {
        if (static_cast<QAbstractButton*>(entry)->text() == label)
            return entry;
    }
    return nullptr;
}

void ScoreToolbar::followHint()
{
    if (!m_score)
        return;
    setVisible(!m_score->controlsHidden());
    // A fade still running would go on overwriting the opacity set below.
    if (m_fade)
        m_fade->stop();
    const int millis = m_score->hintFadeMillis();
    if (millis <= 0) {
        m_opacity->setOpacity(m_score->hintOpacity());
        return;
    }
    // No start value is set, so the animation begins at the current opacity: a fade interrupted at
    // 0.4 continues from 0.4 without a jump.
    auto* fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade = fade;
    fade->setDuration(millis);
    fade->setEndValue(m_score->hintOpacity());
    fade->setEasingCurve(QEasingCurve::Linear);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScoreToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_score ? m_score->themeColor() : QColor(0x34, 0x98, 0xDB));
}

// There are three outcomes: a toast when the score has no image path, the native file share when
// both ids are 0, and otherwise a menu of share actions.
void ScoreToolbar::shareScore(const SongPtr& score, QWidget* pressed)
{
    if (!score || score->imagePath.value_or(QString()).isEmpty()) {
        showToastWithContext(QStringLiteral("歌谱未下载"), m_score ? m_score->pageContext() : nullptr);
        return;
    }
    if (score->gId == 0 && score->bId == 0) {
        ScoreShare::shareFileNative(score->name, *score->imagePath);
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("shareMenu"));
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 24px; }"));
    for (const auto& entry : ScoreShare::menuEntries(*score)) {
        const ShareAction action = entry.action;
        // The score is captured by value, so the action applies to the one the menu was opened
        // for, even if another is displayed by then.
        connect(menu->addAction(entry.label), &QAction::triggered, this,
                [action, score]() { ScoreShare::runShareAction(action, score); });
    }
    showMenuBelow(pressed, menu);
}

void ScoreToolbar::runScoreMenuAction(ScoreAction action, QWidget* pressed)
{
    if (!m_score)
        return;
    const SongPtr score = m_score->displayedScore();
    switch (action) {
    case ScoreAction::description:
        // The service is looked up again at the click, as it may have gone since the button was
        // built.
        if (const auto panels = Registry::service<ScorePanels>(); score && panels)
            panels->showScoreDescription(score);
        break;
    case ScoreAction::wholePage:
    case ScoreAction::fitWidth:
        // Both entries run the same steps: the zoom is reset first, then the mode is toggled, so
        // the entry pressed does not itself choose the mode.
        m_score->resetZoom();
        m_score->toggleFitWidth();
        break;
    case ScoreAction::recording:
        if (const auto recording = Registry::service<ScoreRecording>())
            recording->startRecording();
        break;
    case ScoreAction::refresh:
        m_score->refreshScoreImage();
        break;
    case ScoreAction::deleteFiles: {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("deleteMenu"));
        static const QList<std::pair<LocalFileKind, QString>> kinds = {
            {LocalFileKind::image, QStringLiteral("删歌谱")},
            {LocalFileKind::song, QStringLiteral("删歌曲")},
            {LocalFileKind::accompaniment, QStringLiteral("删伴奏")},
            {LocalFileKind::recording, QStringLiteral("删录音")},
        };
        // The menu can stay open after the controller is gone, so its actions hold a weak pointer
        // and check it when triggered.
        QPointer<ScoreController> controller = m_score;
        for (const auto& [kind, label] : kinds) {
            // The init capture copies kind, since capturing a structured binding directly is not
            // allowed before C++20.
            connect(menu->addAction(label), &QAction::triggered, this, [controller, kind = kind]() {
                if (controller)
                    controller->localFiles()->confirmLocalFileDeletion(kind);
            });
        }
        // Without a pressed button the menu opens below the toolbar itself.
        showMenuBelow(pressed ? pressed : this, menu);
        break;
    }
    case ScoreAction::print:
        // Nothing happens unless there is a score, a printing service and a stored image file that
        // exists.
        if (const auto printing = Registry::service<ScorePrinting>();
            score && printing && !SongBookStore::existingStoredImagePath(*score).isEmpty())
            printing->printScore(score);
        break;
    case ScoreAction::share:
        shareScore(score, pressed ? pressed : this);
        break;
    }
}
