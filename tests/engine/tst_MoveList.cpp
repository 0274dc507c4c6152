// SPDX-License-Identifier: GPL-3.0-or-later
#include "MoveList.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// A tidy's moves are held split into folders and names: every path must come back exactly
// as it went in, whatever its shape, since undo and the stored record are made from them.
class MoveListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsEveryPathExactly_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("same name") << u"/home/u/Desktop/a.txt"_s << u"/a/2026/Documents/a.txt"_s;
        QTest::newRow("numbered") << u"/home/u/Desktop/a.txt"_s << u"/a/2026/Documents/a 2.txt"_s;
        QTest::newRow("no folder") << u"a.txt"_s << u"/a/a.txt"_s;
        QTest::newRow("at the top") << u"/a"_s << u"/b/a"_s;
        QTest::newRow("trailing slash") << u"/home/u/Desktop/"_s << u"/a/"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("doubled slashes") << u"/home//u/Desktop//x"_s << u"//a//x"_s;
        // A name that is not UTF-8 is held as lone surrogates, which must survive as they are.
        QTest::newRow("lone surrogates")
            << u"/d/caf"_s + QChar(0xdce9) << u"/a/caf"_s + QChar(0xdce9) + QChar(0xd800);
        QTest::newRow("same folder both ends") << u"/d/x"_s << u"/d/y"_s;
    }
    void keepsEveryPathExactly() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        // Among others that share and do not share its folders, before and after it.
        MoveList moves{{u"/home/u/Desktop/b.txt"_s, u"/a/2026/Documents/b.txt"_s},
                       {u"/e/c"_s, u"/f/c"_s},
                       {from, to},
                       {u"/home/u/Desktop/d"_s, u"/a/2026/d"_s}};
        QCOMPARE(moves.size(), 4);
        QCOMPARE(moves.at(2).from, from);
        QCOMPARE(moves.at(2).to, to);
        QCOMPARE(moves.at(0), (Move{u"/home/u/Desktop/b.txt"_s, u"/a/2026/Documents/b.txt"_s}));
        QCOMPARE(moves.last(), (Move{u"/home/u/Desktop/d"_s, u"/a/2026/d"_s}));
        QCOMPARE(moves.toList(), (QList<Move>{{u"/home/u/Desktop/b.txt"_s, u"/a/2026/Documents/b.txt"_s},
                                              {u"/e/c"_s, u"/f/c"_s},
                                              {from, to},
                                              {u"/home/u/Desktop/d"_s, u"/a/2026/d"_s}}));
    }

    // Lists compare by their moves, not by how they happen to hold them; removing keeps
    // the order of the rest.
    void comparesAndRemovesByMoves() {
        const QList<Move> all{{u"/d/a"_s, u"/x/a"_s}, {u"/d/b"_s, u"/y/b"_s}, {u"/d/c"_s, u"/x/c 2"_s}};
        MoveList forwards(all);
        MoveList inOtherOrder;
        inOtherOrder.append({u"/zz/q"_s, u"/y/q"_s}); // its folders are numbered differently
        QVERIFY(inOtherOrder != forwards);
        inOtherOrder.removeIf([](const Move& move) { return move.from == u"/zz/q"; });
        QVERIFY(inOtherOrder.isEmpty());
        for (const Move& move : all)
            inOtherOrder.append(move);
        QCOMPARE(inOtherOrder, forwards);
        QCOMPARE(forwards.removeIf([](const Move& move) { return move.to.startsWith(u"/y/"); }), 1);
        QCOMPARE(forwards, (MoveList{all.at(0), all.at(2)}));
        QVERIFY(forwards != MoveList(all));
        QList<Move> seen;
        for (const Move& move : forwards)
            seen.append(move);
        QCOMPARE(seen, (QList<Move>{all.at(0), all.at(2)}));
        forwards.clear();
        QVERIFY(forwards.isEmpty());
        forwards.append(all.at(1));
        QCOMPARE(forwards.first(), all.at(1));
    }
};

SORVANEL_TEST_APPLESS_MAIN(MoveListTest)
#include "tst_MoveList.moc"
