/*
 * Lets the user type or correct a song's words, with the text, type size and mode held by the
 * controller rather than by the widgets. Clicks and typing go to the controller, and its signals
 * come back through two slots: one for the text and credit, one for the header, font and button
 * states. Typing and showing meet in the same text field, so a flag keeps text set by the program
 * from being sent back as the user's edit. The constructor needs a live controller, since it
 * connects to it and reads its state before returning.
 */
#include "app/songs/ui/song_words_edit_panel.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/menu_below.h"
#include "velmora_build_settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMoreVert = 0xE5D4;
// Shared by the top bar and the button row, so the text field between them takes all the remaining
// height.
constexpr int kBarHeight = 46;
} // namespace

// Only the second literal goes through arg(), because the member call binds before the +. A
// percent sign added to the first literal therefore stays plain text, while one followed by a
// digit in the second would be taken as a place marker.
QString SongWordsEditPanel::guidance()
{
    return QStringLiteral("1.每行显示字符上限：15个全角汉字或30个字符。编辑框下面有A+A-"
                          "按钮可以调整文字大小，调整到一行刚好显示15个汉字。"
                          "建议每行12个汉字或25字符。注意兼顾完整意群与排版美观。\n"
                          "2.歌谱中含标点符号的请加上。\n"
                          "3.歌谱中是 祂 ，录入也为 祂 。已经写成 他 可不必更改。\n"
                          "4.谱中用数字或中文表明段落的，统一用数字 1. 2. 独立一行。段与段之间空行隔开。\n"
                          "5.副歌部分请在前面加上(副歌),独立一行。\n"
                          "6.校对模式下如果歌词有错误，修改后点“上传”；没有错误的点“校对完成”。\n") +
           QStringLiteral("7.格式请参照已校对完成的《晨星诗歌》；有疑问请加QQ群%1，申请理由填写“歌词编辑”。")
               .arg(QLatin1String(BuildSettings::kWordsEditorGroup));
}

SongWordsEditPanel::SongWordsEditPanel(SongWordsEditController* controller, std::function<void()> close,
                                       QWidget* parent)
    : QWidget(parent), m_controller(controller), m_close(std::move(close))
{
    setObjectName(QStringLiteral("songWordsEditPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 4, 0);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(0);
    m_header = new QLabel(bar);
    m_header->setObjectName(QStringLiteral("wordsHeader"));
    // A label left on automatic format would render text that looks like HTML as markup; plain
    // text shows it as it is.
    m_header->setTextFormat(Qt::PlainText);
    m_credit = new QLabel(bar);
    m_credit->setObjectName(QStringLiteral("wordsCredit"));
    m_credit->setTextFormat(Qt::PlainText);
    titles->addWidget(m_header);
    titles->addWidget(m_credit);
    barRow->addLayout(titles, 1);
    auto* refresh = new QToolButton(bar);
    refresh->setObjectName(QStringLiteral("wordsRefresh"));
    refresh->setAutoRaise(true);
    refresh->setIcon(AppIcons::icon(IconGlyphs::kRefresh, 24, palette().color(QPalette::ButtonText)));
    connect(refresh, &QToolButton::clicked, this, [this]() { m_controller->refreshWordsTasks(); });
    barRow->addWidget(refresh);
    auto* menu = new QToolButton(bar);
    menu->setObjectName(QStringLiteral("wordsMenu"));
    menu->setAutoRaise(true);
    menu->setIcon(AppIcons::icon(kMoreVert, 24, palette().color(QPalette::ButtonText)));
    m_menu = menu;
    // The handler is a coroutine that is suspended while the menu is open. The QPointer is a local
    // of the coroutine, so it can still be tested after the wait even if the panel was destroyed
    // meanwhile; no member may be used before that test.
    connect(menu, &QToolButton::clicked, this, [this]() -> QCoro::Task<> {
        QPointer<SongWordsEditPanel> self(this);
        QMenu entries(this);
        // The entry names the mode a tap switches to, not the current one: in proof mode it reads
        // "编辑模式".
        QAction* mode = entries.addAction(m_controller->proofMode() ? QStringLiteral("编辑模式")
                                                                    : QStringLiteral("校对模式"));
        QAction* exit = entries.addAction(QStringLiteral("退出歌词编辑"));
        QAction* chosen = co_await showMenuBelow(m_menu, &entries);
        if (!self)
            co_return;
        // A result that matches neither action changes nothing, and exit also does nothing when no
        // close callback was given.
        if (chosen == mode)
            m_controller->toggleProofMode();
        else if (chosen == exit && m_close)
            m_close();
    });
    barRow->addWidget(menu);
    layout->addWidget(bar);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("wordsText"));
    m_text->setPlaceholderText(guidance());
    m_text->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid palette(mid); border-radius: 4px; "
                       "padding: 10px; }"));
    auto* box = new QWidget(this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(8, 4, 8, 4);
    boxLayout->addWidget(m_text);
    layout->addWidget(box, 1);
    // Fires for typing and for setPlainText() alike. Only changes made while m_applying is false
    // reach the controller.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this]() {
        if (!m_applying)
            m_controller->setEditedText(m_text->toPlainText());
    });

    auto* buttons = new QWidget(this);
    buttons->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(8, 0, 8, 0);
    const QList<std::pair<QString, std::function<void()>>> sizes{
        {QStringLiteral("A+"), [this]() { m_controller->enlargeEditorFont(); }},
        {QStringLiteral("A"), [this]() { m_controller->resetEditorFont(); }},
        {QStringLiteral("A-"), [this]() { m_controller->shrinkEditorFont(); }}};
    // connect() keeps its own copy of each function, so the clicks still work after this local
    // list is gone.
    for (const auto& [label, run] : sizes) {
        auto* button = new QPushButton(label, buttons);
        button->setFixedWidth(44);
        connect(button, &QPushButton::clicked, this, run);
        row->addWidget(button);
    }
    row->addStretch(1);
    m_check = new QPushButton(QStringLiteral("校对完成"), buttons);
    m_upload = new QPushButton(QStringLiteral("上传"), buttons);
    m_next = new QPushButton(QStringLiteral("下一首"), buttons);
    connect(m_check, &QPushButton::clicked, this, [this]() { m_controller->markWordsChecked(); });
    connect(m_upload, &QPushButton::clicked, this, [this]() { m_controller->uploadWords(); });
    connect(m_next, &QPushButton::clicked, this, [this]() { m_controller->nextWordsScore(); });
    row->addWidget(m_check);
    row->addWidget(m_upload);
    row->addWidget(m_next);
    layout->addWidget(buttons);

    connect(controller, &SongWordsEditController::textChanged, this, &SongWordsEditPanel::showText);
    // The braced list must deduce one pointer type, so a signal can join it only if its signature
    // matches the others. textChanged is connected apart because it leads to showText().
    for (auto signal : {&SongWordsEditController::headerChanged, &SongWordsEditController::proofModeChanged,
                        &SongWordsEditController::busyChanged, &SongWordsEditController::fontSizeChanged})
        connect(controller, signal, this, &SongWordsEditPanel::showState);
    // Signals only report later changes, so the state the controller already has is shown once
    // here.
    showText();
    showState();
}

// Setting the same text again would reset the cursor and the undo history, so the field is written
// only when it differs. This matters if the controller answers an edit with textChanged: the field
// already holds that text and the cursor stays put.
void SongWordsEditPanel::showText()
{
    m_applying = true;
    if (m_text->toPlainText() != m_controller->text())
        m_text->setPlainText(m_controller->text());
    m_applying = false;
    m_credit->setText(m_controller->credit());
    // A hidden label takes no room in the layout, so the header has the bar to itself when there
    // is no credit.
    m_credit->setVisible(!m_controller->credit().isEmpty());
}

// Read-only follows ready() alone, so the field stays editable while the controller is busy.
// Checking and uploading need both conditions: ready and not busy enables them, ready but busy
// disables them. The check button also shows only in proof mode, whereas upload stays visible in
// both modes.
void SongWordsEditPanel::showState()
{
    m_header->setText(m_controller->header());
    m_text->setReadOnly(!m_controller->ready());
    QFont font = m_text->font();
    font.setPointSizeF(m_controller->fontSize());
    m_text->setFont(font);
    m_check->setVisible(m_controller->proofMode());
    m_check->setEnabled(!m_controller->busy() && m_controller->ready());
    m_upload->setEnabled(!m_controller->busy() && m_controller->ready());
    m_next->setVisible(m_controller->showNext());
}
