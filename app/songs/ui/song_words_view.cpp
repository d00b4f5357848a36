/*
 * Shows the words of the current song in a scrolling label, with buttons for alignment, type size
 * and copying. Words arrive by way of rebuild(), which hands the notifier's song to the
 * controller; the controller's signals then lead to showWords() and showStyle(). The buttons
 * change no widget themselves but call the controller, and the view redraws when it reports a new
 * style. Song changes are followed only while the view is visible, so after being hidden it needs
 * a rebuild() to catch up.
 */
#include "app/songs/ui/song_words_view.h"

#include "app/core/theme_colors.h"
#include "app/library/song_notifier.h"
#include "app/widgets/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kAlignLeft = 0xE236;   // format_align_left
constexpr int kAlignCenter = 0xE234; // format_align_center
constexpr int kAlignRight = 0xE237;  // format_align_right
constexpr int kZoomIn = 0xE8FF;      // zoom_in
constexpr int kZoomOut = 0xE900;     // zoom_out
constexpr int kCopy = 0xE14D;        // content_copy

// Sets no icon: the alignment buttons get theirs in showStyle(), where the colour depends on the
// state, and the others once in the constructor.
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    return button;
}
} // namespace

SongWordsView::SongWordsView(SongWordsViewController* controller, SongNotifier* notifier, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_notifier(notifier)
{
    setObjectName(QStringLiteral("songWordsView"));
    // Paints the palette's background, so whatever lies behind the view does not show through.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    // The label follows the viewport's width, which gives word wrap its line length and the
    // alignment its room.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_words = new QLabel(m_scroll);
    m_words->setObjectName(QStringLiteral("songWords"));
    m_words->setTextFormat(Qt::PlainText);
    m_words->setWordWrap(true);
    m_words->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_words->setContentsMargins(12, 12, 12, 12);
    m_scroll->setWidget(m_words);
    layout->addWidget(m_scroll, 1);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(8, 0, 8, 8);
    const QList<std::pair<QString, QString>> aligns{
        {QStringLiteral("wordsAlignLeft"), QStringLiteral("左对齐")},
        {QStringLiteral("wordsAlignCenter"), QStringLiteral("居中")},
        {QStringLiteral("wordsAlignRight"), QStringLiteral("右对齐")}};
    // The position in this list is the value passed to setWordsAlign(): 0 left, 1 centre, 2 right.
    // showStyle() relies on the same order for its icons and for align(), so a new entry must be
    // added in both places.
    for (int i = 0; i < aligns.size(); ++i) {
        auto* button = toolButton(this, aligns.at(i).first, aligns.at(i).second);
        connect(button, &QToolButton::clicked, this, [this, i]() { m_controller->setWordsAlign(i); });
        row->addWidget(button);
        m_alignButtons.append(button);
    }
    row->addStretch(1);
    m_larger = toolButton(this, QStringLiteral("wordsLarger"), QStringLiteral("放大"));
    m_smaller = toolButton(this, QStringLiteral("wordsSmaller"), QStringLiteral("缩小"));
    m_copy = toolButton(this, QStringLiteral("wordsCopy"), QStringLiteral("复制"));
    const QColor plain = palette().color(QPalette::ButtonText);
    m_larger->setIcon(AppIcons::icon(kZoomIn, 24, plain));
    m_smaller->setIcon(AppIcons::icon(kZoomOut, 24, plain));
    m_copy->setIcon(AppIcons::icon(kCopy, 24, plain));
    connect(m_larger, &QToolButton::clicked, this, [this]() { m_controller->enlargeWordsFont(); });
    connect(m_smaller, &QToolButton::clicked, this, [this]() { m_controller->shrinkWordsFont(); });
    connect(m_copy, &QToolButton::clicked, this, [this]() { m_controller->copyWords(); });
    row->addWidget(m_larger);
    row->addWidget(m_smaller);
    row->addWidget(m_copy);
    layout->addLayout(row);

    connect(controller, &SongWordsViewController::wordsChanged, this, &SongWordsView::showWords);
    connect(controller, &SongWordsViewController::styleChanged, this, &SongWordsView::showStyle);
    if (notifier)
        connect(notifier, &SongNotifier::changed, this, [this]() {
            // isVisible() is also false when a parent is hidden, so no words are loaded for a view
            // that is not on show.
            if (isVisible())
                rebuild();
        });
    showWords();
    showStyle();
}

// Without a notifier the controller is given a default-constructed SongPtr, so the load is still
// requested.
void SongWordsView::rebuild()
{
    if (m_controller)
        m_controller->loadSongWords(m_notifier ? m_notifier->currentSong() : SongPtr());
}

void SongWordsView::showWords()
{
    m_words->setText(m_controller->words());
}

void SongWordsView::showStyle()
{
    QFont font = m_words->font();
    font.setPointSizeF(m_controller->fontSize());
    m_words->setFont(font);
    const Qt::Alignment horizontal = m_controller->textAlignment();
    // setAlignment() replaces both directions at once, so the top flag has to be passed along with
    // the horizontal one to keep short words at the top of the view.
    m_words->setAlignment(horizontal | Qt::AlignTop);
    const int icons[] = {kAlignLeft, kAlignCenter, kAlignRight};
    for (int i = 0; i < m_alignButtons.size(); ++i) {
        // With align() at 1, the centre button gets the theme colour and the other two the normal
        // button text colour. The "lit" property records the same state, so it can be read without
        // comparing icons.
        const bool lit = m_controller->align() == i;
        m_alignButtons[i]->setIcon(
            AppIcons::icon(icons[i], 24, lit ? themePrimaryColor() : palette().color(QPalette::ButtonText)));
        m_alignButtons[i]->setProperty("lit", lit);
    }
}
