// Writes the large events file of the benchmarks to the path given, or one of as many MiB as
// asked (100 for the huge one).

#include "fixture.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    const qsizetype mib = argc == 3 ? std::atoll(argv[2]) : 0;
    if ((argc != 2 && argc != 3) || (argc == 3 && mib <= 0)) {
        std::fprintf(stderr, "usage: %s FILE [MIB]\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray bytes = fixtureFile(argc == 3 ? mib * 1024 * 1024 : largeFixtureBytes);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
