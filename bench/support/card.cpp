/*
 * Builds a temporary camera card for the copy benchmarks: the constructor makes a uniquely named
 * temporary folder and, only if that worked, points XDG_CONFIG_HOME at its config subfolder;
 * makeCard then fills the card with pseudo-random files, writes a drive map naming it E:, and
 * flushes the disks.
 */
#include "bench/support/card.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <unistd.h>

namespace lumvane::bench {

CardWork::CardWork(const QString& name) : dir_(QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"))
{
    if (valid())
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(path() + QStringLiteral("/config")).constData(), 1);
}

bool CardWork::makeCard(int count, qsizetype size, const QString& mapFile)
{
    std::printf("making %d files of %lld bytes in %s\n", count, static_cast<long long>(size), qPrintable(card()));
    // A fixed seed makes every run write the same bytes, and the generator runs on from file to
    // file, so each file differs from the others.
    std::mt19937_64 random(20021201);
    QByteArray block(size, '\0');
    for (int n = 0; n < count; ++n) {
        for (qsizetype i = 0; i + 8 <= block.size(); i += 8) {
            const quint64 r = random();
            std::memcpy(block.data() + i, &r, 8);
        }
        // n / 100 puts a hundred files in each folder: n = 250 goes to DCIM/102ABC.
        const QString folder = card() + QStringLiteral("/DCIM/%1ABC").arg(100 + n / 100);
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/P%1.JPG").arg(n, 7, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(block) != block.size())
            return false;
    }
    QDir().mkpath(QFileInfo(mapFile).path());
    QFile map(mapFile);
    const QByteArray line = "E:=" + QFile::encodeName(card()) + "/\n";
    if (!map.open(QIODevice::WriteOnly) || map.write(line) != line.size())
        return false;
    map.close();
    flushAll();
    return true;
}

void flushAll() { ::sync(); }

} // namespace lumvane::bench
