/*
 * Lists the connected screens in a bottom sheet and remembers the switched-off ones as one text of
 * "<n>" marks in a preference. Reading and writing that text are a pair and must use the same
 * mark. The open sheet works on one list of entries shared by its check boxes: a toggle changes
 * one entry, then the whole text is written again.
 */
#include "app/viewer/ui/projection_screen_chooser.h"

#include "app/core/preference_keys.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/text_styles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int kRowHeight = 60;
}

QList<ProjectionScreenEntry> ProjectionScreenChooser::entriesFor(const QList<ScreenInfo>& screens,
                                                                 const QString& disabled)
{
    QList<ProjectionScreenEntry> entries;
    for (int i = 0; i < screens.size(); ++i) {
        const QRectF frame = screens.at(i).frame;
        // The brackets keep numbers apart: a stored "<12>" switches off screen 12 but not screen
        // 1, as "<1>" does not occur in it.
        entries << ProjectionScreenEntry{i + 1, frame.width(), frame.height(),
                                         !disabled.contains(QStringLiteral("<%1>").arg(i + 1))};
    }
    return entries;
}

// The text comes from the entries alone, so a mark for a screen not in the list is gone after the
// next toggle.
QString ProjectionScreenChooser::disabledText(const QList<ProjectionScreenEntry>& entries)
{
    QString text;
    for (const auto& entry : entries) {
        if (!entry.enabled)
            text += QStringLiteral("<%1>").arg(entry.number);
    }
    return text;
}

QString ProjectionScreenChooser::realText(double value)
{
    // The shortest form that reads back the same, as the system writes reals.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // 1920 comes out as "1920" and gets ".0"; 1366.5 has its point already and stays.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

BottomSheetPanel* ProjectionScreenChooser::show(const QList<ScreenInfo>& screens, QWidget* context)
{
    // The toggle handlers run after this function has returned, so they share ownership of the
    // list.
    auto entries = std::make_shared<QList<ProjectionScreenEntry>>(
        entriesFor(screens, PrefKeys::ProjectionDisabledScreen.get()));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("projectionScreenList"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < entries->size(); ++i) {
        const ProjectionScreenEntry& entry = entries->at(i);
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("screenRow%1").arg(entry.number));
        row->setFixedHeight(kRowHeight);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 0, 16, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(QStringLiteral("屏幕%1").arg(entry.number), row);
        title->setFont(TextStyles::font(15));
        auto* subtitle =
            new QLabel(realText(entry.width) + QStringLiteral("x") + realText(entry.height), row);
        subtitle->setObjectName(QStringLiteral("screenSize"));
        subtitle->setFont(TextStyles::font(12));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        auto* check = new QCheckBox(row);
        check->setObjectName(QStringLiteral("screenCheck%1").arg(entry.number));
        // Set before toggled is connected, so building the rows writes nothing to the preference.
        check->setChecked(entry.enabled);
        line->addWidget(check);
        QObject::connect(check, &QCheckBox::toggled, check, [entries, i](bool on) {
            (*entries)[i].enabled = on;
            PrefKeys::ProjectionDisabledScreen.set(disabledText(*entries));
        });
        column->addWidget(row);
    }
    BottomSheetOptions options;
    options.context = context;
    // Must match the fixed row height: three screens give 180.
    options.contentHeight = kRowHeight * int(entries->size());
    return showBottomSheetPanel(content, QStringLiteral("选择投影屏幕"), options);
}
