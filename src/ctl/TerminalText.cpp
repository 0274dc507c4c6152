// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalText.h"

// Goes through the text one UTF-16 unit at a time, copying it or adding its escape. Tab, newline
// and carriage return are tested before the general range, which would otherwise make a tab \x09.
// Surrogates lie above the escaped ranges, so characters outside the BMP stay whole.
QString TerminalText::escaped(const QString& text, bool backslashes) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\\' && backslashes)
            result += QLatin1String("\\\\");
        else if (code == u'\t')
            result += QLatin1String("\\t");
        else if (code == u'\n')
            result += QLatin1String("\\n");
        else if (code == u'\r')
            result += QLatin1String("\\r");
        else if (code < 0x20 || code == 0x7f)
            result += QStringLiteral("\\x%1").arg(uint(code), 2, 16, QLatin1Char('0'));
        else if (code >= 0x80 && code < 0xa0)
            result += QStringLiteral("\\u%1").arg(uint(code), 4, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}
