/*
 * Builds the keypad sheet on which a song is chosen by number, and passes clicks and key presses
 * to its NumberPadController. The controller holds the entry and reports changes back through
 * entryChanged, on which refresh rewrites the display. open() ties a chosen song to the score
 * screen, and openSheet() places the pad in an overlay at the bottom. Every way of closing ends in
 * closePad, which acts once.
 */
#include "app/viewer/ui/number_pad_view.h"

#include "app/viewer/number_pad_controller.h"
#include "app/viewer/score_controller.h"
#include "app/widgets/sheet_overlay.h"
#include "app/widgets/text_styles.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace {
QString buttonStyle()
{
    return QStringLiteral("QPushButton { color: white; background: transparent; border: none; }"
                          "QPushButton:hover { background: rgba(255,255,255,0.18); }"
                          "QPushButton:pressed { background: rgba(255,255,255,0.32); }");
}
} // namespace

namespace {
// The pad's face in the theme colour, at its full size inside the scrolling frame.
class PadFace : public QWidget
{
public:
    PadFace(NumberPadController* controller, QWidget* parent) : QWidget(parent), m_controller(controller) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour is read at each paint, so a theme change needs no more than an update() of
        // this widget.
        painter.fillRect(rect(), m_controller->themeColor());
    }

private:
    NumberPadController* m_controller;
};
} // namespace

NumberPadView::NumberPadView(NumberPadController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("NumberPad"));
    // Closing the pad deletes it, and the controller with it, since the constructor makes the view
    // the controller's parent.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(kWidth);
    setMaximumHeight(kHeight);
    controller->setParent(this);
    controller->setContext(this);
    controller->setChooserContext(parent ? parent->window() : nullptr);
    // Both contexts are set before the controller starts, and it has started before the layout
    // below asks it about the appendix.
    controller->start();

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("numberPadScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    frame->addWidget(scroll);
    auto* face = new PadFace(controller, scroll);
    // The face keeps its full height while the view may be lower; on a short window the pad
    // scrolls instead of squeezing its buttons.
    face->setFixedSize(kWidth, kHeight);
    scroll->setWidget(face);

    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("选择曲目"), this);
    caption->setFixedWidth(100);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(TextStyles::font(14));
    caption->setStyleSheet(QStringLiteral("color: white;"));
    m_entry = new QLabel(this);
    m_entry->setObjectName(QStringLiteral("numberEntry"));
    m_entry->setAlignment(Qt::AlignCenter);
    m_entry->setFont(TextStyles::font(22, true));
    m_entry->setStyleSheet(QStringLiteral("color: white;"));
    header->addWidget(caption);
    header->addWidget(m_entry, 1);
    // The appendix button exists only for a book that has an appendix, so m_appendix must be
    // tested before use. Otherwise a gap of the same 100 pixels balances the caption and keeps the
    // entry centred.
    if (controller->bookHasAppendix()) {
        m_appendix = new QPushButton(QStringLiteral("附录"), this);
        m_appendix->setObjectName(QStringLiteral("appendixToggle"));
        m_appendix->setFixedWidth(100);
        m_appendix->setFont(TextStyles::font(14));
        m_appendix->setStyleSheet(buttonStyle());
        m_appendix->setFocusPolicy(Qt::NoFocus);
        connect(m_appendix, &QPushButton::clicked, controller, &NumberPadController::toggleAppendix);
        header->addWidget(m_appendix);
    } else {
        header->addSpacing(100);
    }
    auto* headerBox = new QWidget(this);
    headerBox->setFixedHeight(46);
    headerBox->setLayout(header);
    column->addWidget(headerBox);

    auto* grid = new QGridLayout();
    grid->setSpacing(0);
    const auto& buttons = NumberPadController::buttons();
    for (int i = 0; i < buttons.size(); ++i) {
        const PadButton pad = buttons.at(i);
        auto* button = new QPushButton(pad.label, this);
        button->setObjectName(QStringLiteral("pad_") + pad.label);
        button->setFont(TextStyles::font(pad.action == PadAction::digit ? 22 : 16));
        button->setStyleSheet(buttonStyle());
        // No button takes the focus, so typed keys still reach the view's keyPressEvent after a
        // click.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The button's data is captured by value, because the local copy is gone when the click
        // comes.
        connect(button, &QPushButton::clicked, controller,
                [controller, pad]() { controller->press(pad.action, pad.digit); });
        // Buttons fill rows of three in list order: index 7 lands in row 2, column 1, both counted
        // from 0.
        grid->addWidget(button, i / 3, i % 3);
        m_buttons.append(button);
    }
    column->addLayout(grid, 1);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("pad_close"));
    close->setFont(TextStyles::font(16));
    close->setMinimumHeight(40);
    close->setFocusPolicy(Qt::NoFocus);
    close->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgba(0,0,0,0.12); border: none; }"
                       "QPushButton:hover { background: rgba(0,0,0,0.2); }"));
    connect(close, &QPushButton::clicked, this, &NumberPadView::closePad);
    column->addWidget(close);

    connect(controller, &NumberPadController::entryChanged, this, &NumberPadView::refresh);
    connect(controller, &NumberPadController::closeRequested, this, &NumberPadView::closePad);
    connect(controller, &BaseController::themeColorChanged, face, qOverload<>(&QWidget::update));
    refresh();
}

// Opens the pad for the score screen's current book, or returns null when there is no controller
// or no book. The callback holds the score controller through a QPointer, so a song chosen after
// that controller is gone is ignored.
NumberPadView* NumberPadView::open(ScoreController* score, QWidget* context)
{
    if (!score)
        return nullptr;
    const SongBookPtr book = score->currentScoreBook();
    if (!book)
        return nullptr;
    QPointer<ScoreController> controller(score);
    auto* pad = new NumberPadController(book, [controller](const SongPtr& song) {
        if (controller)
            controller->displayScore(song);
    });
    return openSheet(pad, context);
}

// The overlay's callback goes through closePad like the pad's own close button. The guard covers a
// view that has already been deleted when the callback runs.
NumberPadView* NumberPadView::openSheet(NumberPadController* pad, QWidget* context)
{
    auto* view = new NumberPadView(pad, context);
    QPointer<NumberPadView> guard(view);
    SheetOverlay::open(view, SheetOverlay::Placement::bottom, context, [guard]() {
        if (guard)
            guard->closePad();
    });
    view->setFocus(Qt::OtherFocusReason);
    return view;
}

void NumberPadView::closePad()
{
    // The flag is set before anything is closed, so a second request, or one that comes back from
    // the overlay during closing, returns here.
    if (std::exchange(m_closing, true))
        return;
    // Inside an overlay, the overlay is told to finish; a pad shown without one closes itself.
    if (SheetOverlay* layer = SheetOverlay::of(this))
        layer->finish();
    else
        close();
}

QString NumberPadView::entryText() const
{
    return m_entry->text();
}

// Finds a keypad button by its label, or gives null. The appendix and close buttons are not in the
// list.
QPushButton* NumberPadView::button(const QString& label) const
{
    for (auto* button : m_buttons) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

void NumberPadView::refresh()
{
    m_entry->setText(m_controller->appendixText() + m_controller->numberText());
    if (m_appendix) {
        const bool on = m_controller->appendixMode();
        // The style is rebuilt from the base each time, so switching off removes the highlight.
        // The added rule comes last and therefore wins over the base background, while the hover
        // and pressed rules are more specific and still apply.
        m_appendix->setStyleSheet(
            buttonStyle() +
            (on ? QStringLiteral("QPushButton { background: rgba(255,255,255,0.28); }") : QString()));
    }
}

// Turns a key into the name the controller works with: 7 on the main row gives "Digit 7", on the
// keypad "Numpad 7". Both Enter keys share one name, and any other key gives an empty string.
QString NumberPadView::keyName(const QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const QString digit = QString::number(key - Qt::Key_0);
        return (event->modifiers() & Qt::KeypadModifier) ? QStringLiteral("Numpad ") + digit
                                                         : QStringLiteral("Digit ") + digit;
    }
    switch (key) {
    case Qt::Key_Backspace:
        return QStringLiteral("Backspace");
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    default:
        return QString();
    }
}

void NumberPadView::keyPressEvent(QKeyEvent* event)
{
    if (m_controller->handleKeyName(keyName(event))) {
        event->accept();
        return;
    }
    // A key the controller does not handle gets Qt's default treatment.
    QWidget::keyPressEvent(event);
}

void NumberPadView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Taking the focus at every show lets the user type a number without clicking the pad first.
    setFocus(Qt::OtherFocusReason);
}
