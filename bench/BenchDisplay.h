// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QThread>

#include <optional>
#include <utility>
#include <vector>

// A virtual display of its own (Xvfb) with trayer as the tray host, for the benchmarks
// that run the tray program: its environment reaches the display and nothing else.
namespace BenchDisplay {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The windows in the tree with their absolute places; the tray host's own is named "panel".
inline std::vector<std::pair<QString, Rect>> windows(const QProcessEnvironment& env) {
    QProcess tree;
    tree.setProcessEnvironment(env);
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    tree.waitForFinished(5000);
    // Captures name, width, height, then the absolute position; the offsets joined to the size are
    // relative to the parent and skipped. A line ending in "200x24+0+0  +1080+0" becomes x 1080, y
    // 0, w 200, h 24. A window without a name gets an empty one.
    static const QRegularExpression line(QStringLiteral(
        R"re(^\s*0x[0-9a-f]+ (?:"(.*)"|\(has no name\)): .*?\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))re"));
    std::vector<std::pair<QString, Rect>> found;
    for (const QString& text :
         QString::fromLocal8Bit(tree.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            found.push_back({m.captured(1),
                             {m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(),
                              m.captured(3).toInt()}});
    }
    return found;
}

// Icons docked in the tray: small windows inside trayer's "panel" window; -1 without a tray.
inline int dockedIcons(const QProcessEnvironment& env) {
    const auto all = windows(env);
    std::optional<Rect> tray;
    for (const auto& [name, rect] : all) {
        if (name == QLatin1String("panel") && rect.w > 0)
            tray = rect;
    }
    if (!tray)
        return -1;
    int icons = 0;
    for (const auto& [name, rect] : all) {
        if (name == QLatin1String("panel"))
            continue;
        // Only the top left corner is tested, with the far edges excluded: a tray at x 1080, 200
        // wide, takes in 1080 to 1279.
        const bool inside = rect.x >= tray->x && rect.x < tray->x + tray->w && rect.y >= tray->y &&
                            rect.y < tray->y + tray->h;
        if (inside && rect.w >= 8 && rect.w <= 64 && rect.h >= 8 && rect.h <= 64)
            ++icons;
    }
    return icons;
}

class Display {
public:
    Display() {
        // -displayfd 1: Xvfb picks a free display and tells its number on standard output.
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp")});
        // One clock covers both waits: if Xvfb takes 4 s to answer, trayer has 6 s left.
        QElapsedTimer wait;
        wait.start();
        QByteArray number;
        // The number may arrive in pieces, so the newline marks its end. A second without output
        // also ends the loop.
        while (!number.contains('\n') && wait.elapsed() < 10000 && m_xvfb.waitForReadyRead(1000))
            number += m_xvfb.readAllStandardOutput();
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // With this left in, a child could still find the user's own Wayland session.
        m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_trayer.setProcessEnvironment(m_env);
        m_trayer.start(QStringLiteral("trayer"),
                       {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                        QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                        QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                        QStringLiteral("true"), QStringLiteral("--expand"), QStringLiteral("true")});
        // Zero icons ends the wait too, as an empty tray is already up.
        while (dockedIcons(m_env) < 0 && wait.elapsed() < 10000)
            QThread::msleep(50);
    }
    // Trayer goes first, while the display it is connected to still exists.
    ~Display() {
        m_trayer.terminate();
        m_trayer.waitForFinished(3000);
        m_xvfb.terminate();
        m_xvfb.waitForFinished(3000);
    }
    const QProcessEnvironment& env() const { return m_env; }
    bool ready() const { return dockedIcons(m_env) >= 0; }

private:
    QProcess m_xvfb;
    QProcess m_trayer;
    QProcessEnvironment m_env;
};

} // namespace BenchDisplay
