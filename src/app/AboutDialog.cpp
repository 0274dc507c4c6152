// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutDialog.h"
#include "AppIcon.h"
#include "AppInfo.h"
#include "EyeMark.h"
#include "Theme.h"
#include "UiFont.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// `over` laid on the opaque `under`.
QColor composite(const QColor& over, const QColor& under) {
    const qreal a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

} // namespace

const QString AboutDialog::credits =
    QStringLiteral("Keeps your Mac awake when you need it, and sweeps your desktop into tidy dated folders.");

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_version(QStringLiteral("Version ") + AppInfo::version()) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About Sorvanel"));
    setWindowIcon(AppIcon::icon());
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 22);
    layout->setSpacing(6);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The eye itself on the card, as the settings header shows it: the tray icon's tile
    // would stand out as a square of another colour.
    auto* icon = new EyeMark(this);
    icon->setObjectName(QStringLiteral("eye"));
    icon->setOpen(true);
    icon->setFixedSize(72, 56);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(4);

    auto* name = new QLabel(QStringLiteral("Sorvanel"), this);
    // Sizes in the layout's points, as every other view (not the screen's typographic points).
    name->setFont(UiFont::make(14, QFont::Bold));
    name->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name);

    auto* version = new QLabel(m_version, this);
    version->setObjectName(QStringLiteral("version"));
    const QFont small = UiFont::make(11);
    version->setFont(small);
    version->setAlignment(Qt::AlignHCenter);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version);
    layout->addSpacing(8);

    // The secondary text colour of the desktop's palette, as system about boxes use.
    auto* creditsLabel = new QLabel(credits, this);
    creditsLabel->setObjectName(QStringLiteral("credits"));
    creditsLabel->setFont(small);
    creditsLabel->setWordWrap(true);
    creditsLabel->setAlignment(Qt::AlignHCenter);
    creditsLabel->setFixedWidth(240);
    layout->addWidget(creditsLabel);
    restyle();
}

AboutDialog::Colours AboutDialog::colours(const Theme& theme) {
    // The card over the backdrop's lighter end, as the settings' cards lie on it.
    const QColor surface =
        composite(theme.cardFill(), theme.dark ? QColor(22, 22, 27) : QColor(253, 253, 252));
    QColor secondary = theme.text();
    // Stronger than the views' muted text in the light scheme, which is for short labels
    // beside controls: a sentence of small text needs 4.5:1 on its card.
    secondary.setAlphaF(theme.dark ? 0.62f : 0.68f);
    return {surface, composite(theme.text(), surface), composite(secondary, surface)};
}

void AboutDialog::restyle() {
    const Colours scheme = colours(Theme::of(this));
    for (QLabel* label : findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        const bool secondary = label->objectName() == QLatin1String("credits") ||
                               label->objectName() == QLatin1String("version");
        palette.setColor(QPalette::WindowText, secondary ? scheme.secondary : scheme.text);
        label->setPalette(palette);
    }
    update();
}

void AboutDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void AboutDialog::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colours(Theme::of(this)).surface);
}

QString AboutDialog::versionText() const {
    return m_version;
}
