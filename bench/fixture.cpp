/*
 * Builds deterministic event lines by filling each EventDraft field from a hash of the line number
 * and a per-field salt, then composing the draft with composeEventLine. fixtureText joins such
 * lines with CR LF, and fixtureFile appends encoded lines until a byte minimum is reached.
 */
#include "fixture.h"

#include "lists/listfile.h"
#include "rules/eventline.h"

#include <array>

namespace {
constexpr std::array titles = {
    u"Утро у дома",
    u"Работа",
    u"Night drive",
    u"Заправка на трассе",
    u"School run",
    u"Дача",
    u"",
    u"Парковка ТЦ",
    u"Highway",
    u"",
};
constexpr std::array phrases = {
    u"Привет {хозяин|человек|командир}",
    u"Скорость %s км/ч",
    u"Good morning, %weather",
    u"Играет %mus-title",
    u"",
    u"Вы приехали: %street",
    u"Low fuel",
    u"",
};
constexpr std::array packages = {
    u"ru.yandex.yandexnavi", u"", u"com.google.android.apps.maps", u"", u"", u"",
};

// A small linear congruential generator: the same sequence on every machine.
quint32 pick(qsizetype index, quint32 salt)
{
    // Multiplies and xor-shifts index and salt together, so one pair always gives the same value,
    // and each field of a line uses its own salt.
    quint32 x = quint32(index) * 2654435761u + salt * 40503u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return x;
}

template<typename Array> QString choose(const Array &values, qsizetype index, quint32 salt)
{
    return QString::fromUtf16(values[pick(index, salt) % values.size()]);
}
} // namespace

QString fixtureLine(qsizetype index)
{
    EventDraft draft;
    draft.kind = TriggerKind(pick(index, 1) % 5);
    draft.speedText = QString::number(20 + pick(index, 2) % 120);
    draft.speedReverse = pick(index, 3) % 2;
    // Whole minutes from 60 to 3600 seconds: a hash that leaves 59 modulo 60 gives 60 * 60.
    draft.timerSecText = QString::number(60 * (1 + pick(index, 4) % 60));
    draft.moveMode = pick(index, 5) % 2;
    // Six zero-padded digits: 42 gives 55.000042.
    draft.latText = QStringLiteral("55.%1").arg(pick(index, 6) % 1000000, 6, 10, QLatin1Char('0'));
    draft.lonText = QStringLiteral("37.%1").arg(pick(index, 7) % 1000000, 6, 10, QLatin1Char('0'));
    draft.radiusText = QString::number(50 + pick(index, 8) % 500);
    draft.locationReverse = pick(index, 9) % 2;
    draft.powerOut = pick(index, 10) % 2;
    draft.programOut = pick(index, 11) % 2;
    draft.phraseText = choose(phrases, index, 12);
    draft.packageText = choose(packages, index, 13);
    // From -1 to 9: a hash that leaves 0 modulo 11 gives -1.
    draft.actionRow = int(pick(index, 14) % 11) - 1;
    draft.titleText = choose(titles, index, 15);
    return composeEventLine(draft, index);
}

QString fixtureText(qsizetype lines)
{
    QString text;
    for (qsizetype i = 0; i < lines; ++i) {
        text += fixtureLine(i);
        text += u"\r\n";
    }
    return text;
}

QByteArray fixtureFile(qsizetype minBytes)
{
    QByteArray bytes;
    bytes.reserve(minBytes + 1024);
    // Stops at the first line that reaches minBytes, so the result can exceed it by one line and
    // its CR LF.
    for (qsizetype i = 0; bytes.size() < minBytes; ++i) {
        bytes += encodeListFile(fixtureLine(i), false);
        bytes += "\r\n";
    }
    return bytes;
}
