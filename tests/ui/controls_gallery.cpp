// SPDX-License-Identifier: GPL-3.0-or-later
// Writes glyphs.png, controls-light.png and controls-dark.png into the folder given, for
// comparing the drawing with the design by eye.
#include "AnimationClock.h"
#include "CardModifier.h"
#include "GhostButton.h"
#include "Glyphs.h"
#include "OptionRow.h"
#include "PillMenu.h"
#include "PillPicker.h"
#include "PrimaryButton.h"
#include "QuietSwitch.h"
#include "SchemePalette.h"
#include "SecondaryButton.h"
#include "StatusPill.h"
#include "Theme.h"
#include "ToggleSwitch.h"
#include "UiFont.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Paints one sheet of glyphs and two of controls, light and dark, and ends without entering the
// event loop. Small functions build single controls in a given state and hand them to the caller;
// controlSheet() puts them into layouts under one root widget and renders that tree. Pictures of
// rolling pills and of menus, rendered separately, are then pasted below it. Whatever depends on
// the shared animation clock runs under a time source that reads a local variable, which has to be
// reset before that variable goes out of scope.
constexpr qreal Scale = 2;

QImage glyphSheet() {
    const QList<Glyph>& glyphs = Glyphs::all();
    const int cell = 84;
    const int sizes[] = {10, 13, 20, 48};
    // Two glyphs share a row, each in a block three cells (252 px) wide, hence six cells across.
    // The extra cell of height makes room for an odd last glyph: 5 glyphs give 420 / 2 + 84 = 294
    // px, and their three rows need 252.
    QImage image(cell * 6, cell * int(glyphs.size()) / 2 + cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < glyphs.size(); ++i) {
        const QPointF origin((i % 2) * cell * 3, (i / 2) * cell);
        // Remainder 1 is the right block of one row and 2 the left block of the next, so dark and
        // light alternate like a chequerboard.
        const bool darkCell = i % 4 == 1 || i % 4 == 2;
        const Theme theme{darkCell};
        painter.fillRect(QRectF(origin, QSizeF(cell * 3, cell)), darkCell ? QColor(30, 30, 34) : Qt::white);
        qreal x = origin.x() + 4;
        for (int size : sizes) {
            const qreal side = Glyphs::side(size);
            const QRectF box(x, origin.y() + 4, side, side);
            // A faint red outline of the box, to show a glyph that sits off centre or runs over.
            painter.setPen(QColor(255, 0, 0, 50));
            painter.drawRect(box);
            Glyphs::paint(painter, glyphs[i], box, size == 48 ? QFont::Normal : QFont::DemiBold,
                          size == 20 ? QBrush(theme.metallic(box)) : QBrush(theme.text()));
            x += side + 6;
        }
        painter.setPen(theme.mutedText());
        painter.drawText(QPointF(origin.x() + 4, origin.y() + cell - 6), Glyphs::name(glyphs[i]));
    }
    return image;
}

// The layout makes the widgets children of the holder, which has no parent itself until the caller
// adds it to another layout.
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 8) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return holder;
}

QLabel* caption(const QString& text, bool dark) {
    auto* label = new QLabel(text);
    label->setFont(UiFont::make(10));
    // A palette entry of the label's own wins over the one it would inherit from the sheet, so the
    // caption stays fainter than other text.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme{dark}.faintText());
    label->setPalette(palette);
    return label;
}

// Takes any button class with setEnabled() and setDown(), and returns the pointer with its type
// kept, so a call can stand inside a row() list. Setting down by hand holds the pressed look
// without a mouse.
template<class Button>
Button* withState(Button* button, bool enabled, bool down) {
    button->setEnabled(enabled);
    button->setDown(down);
    return button;
}

PillPicker* durations(int selection, bool compact = false) {
    auto* picker = new PillPicker;
    // 0 is caught first and shown as the infinity sign; 30 becomes "30m" and 120 becomes "2h". The
    // division drops the remainder, so 90 would read "1h". Both returns have to be QString,
    // because the lambda's return type is deduced from them.
    picker->setOptions<int>({5, 15, 30, 60, 120, 300, 0}, [](const int& m) {
        if (m == 0)
            return QString(QChar(0x221E));
        return m >= 60 ? QStringLiteral("%1h").arg(m / 60) : QStringLiteral("%1m").arg(m);
    });
    picker->setSelection(selection);
    picker->setCompact(compact);
    return picker;
}

PillPicker* grouping(const QString& selection, int width) {
    auto* picker = new PillPicker;
    picker->setOptions<QString>({QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")},
                                [](const QString& s) { return s; });
    picker->setSelection(selection);
    picker->setCompact(true);
    picker->setFixedWidth(width);
    return picker;
}

PillMenu* ages(int selection) {
    auto* menu = new PillMenu;
    // 0 gets wording of its own, as it sets no lower limit on the age.
    menu->setOptions<int>({0, 1, 3, 7, 30}, [](const int& n) {
        if (n == 0)
            return QStringLiteral("Of any age");
        return QStringLiteral("Older than %1 days").arg(n);
    });
    menu->setSelection(selection);
    return menu;
}

StatusPill* pill(bool on, const QString& text) {
    auto* pill = new StatusPill;
    pill->setOn(on);
    pill->setText(text);
    return pill;
}

// The gold is picked here from `dark` and not from a palette, so the control has to go on a sheet
// of the same scheme. toggle() works the same way.
QuietSwitch* quiet(const QString& title, bool on, bool dark) {
    auto* control = new QuietSwitch(title, Theme{dark}.gold());
    control->setOn(on);
    return control;
}

ToggleSwitch* toggle(ToggleSwitch::Size size, bool on, bool dark) {
    auto* control = new ToggleSwitch(size);
    control->setTint(Theme{dark}.gold());
    control->setChecked(on);
    return control;
}

// A status pill caught halfway through rolling from one text to the next.
QImage rollingPill(bool dark, const QString& from, const QString& to, double progressSeconds) {
    // Time stands still unless `now` is changed. The text changes at 1000, so a progress of 0.06
    // paints the roll at 1000.06, however long the code takes to run.
    double now = 1000;
    AnimationClock::shared().setTimeSource([&now] { return now; });
    StatusPill pill;
    pill.setOn(true);
    pill.setPalette(SchemePalette::make(dark));
    pill.setText(from);
    // Shown with the first text before the second is set, so there is something to roll away from.
    pill.show();
    pill.setText(to);
    now += progressSeconds;
    QImage image(pill.size() * Scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(Scale);
    image.fill(dark ? QColor(20, 20, 24) : QColor(236, 233, 226));
    // Without DrawWindowBackground the pill's window background is left out and the fill above
    // stays visible around it.
    pill.render(&image, {}, {}, QWidget::DrawChildren);
    pill.hide();
    AnimationClock::shared().setTimeSource({});
    return image;
}

QImage controlSheet(bool dark) {
    // On the stack: the cards and rows become its descendants through parents and layouts, and are
    // deleted with it on return.
    QWidget root;
    root.setAutoFillBackground(true);
    // The scheme's palette on a sheet-coloured ground.
    QPalette palette = SchemePalette::make(dark);
    // The same two colours fill the pill pictures and the final sheet. Change them together, or
    // the pasted pills show up as rectangles.
    palette.setColor(QPalette::Window, dark ? QColor(20, 20, 24) : QColor(236, 233, 226));
    root.setPalette(palette);
    root.setFixedWidth(384);
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto* buttons = new CardModifier(16, &root);
    buttons->contentLayout()->setSpacing(8);
    auto* tidy = new PrimaryButton(QStringLiteral("Tidy now"));
    tidy->setGlyph(Glyph::Sparkles);
    // Makes a new button at each call, since a widget can stand in only one place of a layout.
    auto undo = [] {
        auto* b = new SecondaryButton;
        b->setGlyph(Glyph::ArrowUturnBackward);
        return b;
    };
    auto finder = [] {
        auto* b = new SecondaryButton(QStringLiteral("Finder"));
        b->setGlyph(Glyph::Folder);
        return b;
    };
    auto* privacy = new SecondaryButton(QStringLiteral("Open Privacy Settings"));
    privacy->setGlyph(Glyph::LockOpen);
    privacy->setExpand(true);
    auto* show = new SecondaryButton(QStringLiteral("Show"));
    show->setSmall(true);
    buttons->contentLayout()->addWidget(caption(QStringLiteral("primary: enabled, pressed, disabled"), dark));
    buttons->contentLayout()->addWidget(
        row({tidy, withState(new PrimaryButton(QStringLiteral("Cleaned")), true, true),
             withState(new PrimaryButton(QStringLiteral("Tidy now")), false, false)}));
    buttons->contentLayout()->addWidget(
        caption(QStringLiteral(
                    "secondary: enabled, pressed, disabled, titled, small; ghost: plain, pressed, disabled"),
                dark));
    auto* gear = new GhostButton(Glyph::Gearshape);
    // The empty widget at the end is there to take up spare width beside the buttons.
    buttons->contentLayout()->addWidget(row({undo(), withState(undo(), true, true),
                                             withState(undo(), false, false), finder(), show, new QWidget}));
    buttons->contentLayout()->addWidget(
        row({gear, withState(new GhostButton(Glyph::Power), true, true),
             withState(new GhostButton(Glyph::Power), false, false), new QWidget}));
    buttons->contentLayout()->addWidget(privacy);
    layout->addWidget(buttons);

    auto* choices = new CardModifier(16, &root);
    choices->contentLayout()->setSpacing(8);
    choices->contentLayout()->addWidget(caption(QStringLiteral("picker 15m; picker matching nothing"), dark));
    choices->contentLayout()->addWidget(durations(15));
    choices->contentLayout()->addWidget(durations(-1));
    choices->contentLayout()->addWidget(
        new OptionRow(QStringLiteral("Group by"), grouping(QStringLiteral("Week"), 168)));
    choices->contentLayout()->addWidget(new OptionRow(QStringLiteral("Only tidy items"), ages(3)));
    choices->contentLayout()->addWidget(new OptionRow(QStringLiteral("Outside the options (14)"), ages(14)));
    choices->contentLayout()->addWidget(quiet(QStringLiteral("Keep the screen on"), true, dark));
    choices->contentLayout()->addWidget(quiet(QStringLiteral("Turn on at startup"), false, dark));
    choices->contentLayout()->addWidget(
        caption(QStringLiteral("switches: regular on/off, small on/off"), dark));
    choices->contentLayout()->addWidget(
        row({toggle(ToggleSwitch::Size::Regular, true, dark),
             toggle(ToggleSwitch::Size::Regular, false, dark), toggle(ToggleSwitch::Size::Small, true, dark),
             toggle(ToggleSwitch::Size::Small, false, dark), new QWidget}));
    layout->addWidget(choices);

    layout->addWidget(caption(QStringLiteral("status pills: on, off, on with a count-down"), dark));
    layout->addWidget(row({pill(true, QStringLiteral("Awake")), pill(false, QStringLiteral("Idle")),
                           pill(true, QStringLiteral("4:59 left")), new QWidget}));

    // Shown (offscreen), so that moves and resizes reach the card shadows; the clock is then
    // moved on until every press and highlight has arrived.
    double now = 1000;
    AnimationClock::shared().setTimeSource([&now] { return now; });
    root.show();
    // The width is fixed, so this settles the height. It has to come before the image is made, and
    // the pasted pictures below are placed by root.height() as well.
    root.adjustSize();
    QCoreApplication::processEvents();
    // With a period of 5.5 seconds, 182 periods end at 1001, which leaves 1.1.
    now = 1002.1; // 1.1 seconds into a shimmer period: the band crosses the middle of the cards
    QImage image(root.size() * Scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(Scale);
    root.render(&image);
    root.hide();
    // Reset before rollingPill() runs below, as that function installs and clears a source on the
    // same shared clock.
    AnimationClock::shared().setTimeSource({});

    // Below the sheet: a count-down rolling from 4:59 to 4:58, at rest, a third and two thirds in.
    const QImage rolls[] = {rollingPill(dark, QStringLiteral("4:59 left"), QStringLiteral("4:58 left"), 0),
                            rollingPill(dark, QStringLiteral("4:59 left"), QStringLiteral("4:58 left"), 0.06),
                            rollingPill(dark, QStringLiteral("4:59 left"), QStringLiteral("4:58 left"), 0.14),
                            rollingPill(dark, QStringLiteral("4:59 left"), QStringLiteral("4:58 left"), 5)};
    // And the menus of a pill menu: a selection among the options, and one outside them.
    QList<QImage> menus;
    for (int selection : {3, 14}) {
        // Declared before the menu, so that it is destroyed after the menu it built.
        std::unique_ptr<PillMenu> pillMenu(ages(selection));
        std::unique_ptr<QMenu> menu(pillMenu->buildMenu());
        // The menu is never popped up, so it has to be given its size here.
        menu->adjustSize();
        QImage shot(menu->size() * Scale, QImage::Format_ARGB32_Premultiplied);
        shot.setDevicePixelRatio(Scale);
        shot.fill(Qt::transparent);
        menu->render(&shot);
        menus.append(shot);
    }

    // Adds 200 logical pixels (400 in the image) under the controls. The menus start 44 down, so
    // one taller than 156 would be cut off.
    QImage sheet(image.width(), image.height() + int(200 * Scale), QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(Scale);
    sheet.fill(dark ? QColor(20, 20, 24) : QColor(236, 233, 226));
    QPainter painter(&sheet);
    painter.drawImage(QPointF(0, 0), image);
    qreal x = 12;
    for (const QImage& roll : rolls) {
        painter.drawImage(QPointF(x, root.height() + 8), roll);
        // width() counts image pixels, while the painter works in logical ones: a picture 140 wide
        // moves x on by 70 + 10.
        x += roll.width() / Scale + 10;
    }
    x = 12;
    for (const QImage& menu : menus) {
        // The menus start 36 logical pixels below the top of the pills, which are drawn at 8.
        painter.drawImage(QPointF(x, root.height() + 44), menu);
        x += menu.width() / Scale + 20;
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    // Has to exist before the first widget is made or text is drawn.
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    // "." is the output folder itself, created here with any missing parents, since QImage::save()
    // creates no folders.
    out.mkpath(QStringLiteral("."));
    glyphSheet().save(out.filePath(QStringLiteral("glyphs.png")));
    controlSheet(false).save(out.filePath(QStringLiteral("controls-light.png")));
    controlSheet(true).save(out.filePath(QStringLiteral("controls-dark.png")));
    return 0;
}
