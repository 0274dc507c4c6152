// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameOrder.h"
#include "Tidier.h"

#include <algorithm>
#include <vector>

namespace NameOrder {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Appends the digit run starting at `i` as its length (one character from '1' up) and
// its digits without leading zeros, so that plain text comparison orders runs by value.
qsizetype appendDigitRun(QString& key, const QString& text, qsizetype i) {
    while (i < text.size() && text[i] == QLatin1Char('0') && i + 1 < text.size() && isDigit(text[i + 1]))
        ++i;
    qsizetype end = i;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    key.append(QChar(char16_t(u'0' + (end - i))));
    key.append(QStringView(text).mid(i, end - i));
    return end;
}

bool isAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString sortKey(const QString& name) {
    const bool ascii = isAscii(name);
    QString folded;
    if (ascii) {
        folded = name; // lowered below, a letter at a time
    } else {
        // Compatibility decomposition also turns full-width digits into ASCII ones.
        const QString decomposed = name.normalized(QString::NormalizationForm_KD);
        folded.reserve(decomposed.size());
        for (const QChar c : decomposed) {
            if (c.category() != QChar::Mark_NonSpacing)
                folded.append(c.toCaseFolded());
        }
    }
    QString key;
    key.reserve(folded.size() + 4);
    for (qsizetype i = 0; i < folded.size();) {
        if (isDigit(folded[i])) {
            i = appendDigitRun(key, folded, i);
        } else {
            const QChar c = folded[i];
            key.append(ascii && c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c);
            ++i;
        }
    }
    return key;
}

int compareKeys(const QString& a, const QString& b) {
    return a.compare(b);
}

} // namespace NameOrder

void Tidier::sortByName(QStringList& names) {
    std::vector<std::pair<QString, qsizetype>> keyed;
    keyed.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        keyed.emplace_back(NameOrder::sortKey(names.at(i)), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const auto& entry : keyed)
        sorted.append(names.at(entry.second));
    names = std::move(sorted);
}
