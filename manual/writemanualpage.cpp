// Writes the program's manual page: writemanualpage OUTPUT VERSION DATE PLUGIN-FILE.
#include "manual/manualpage.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

// Takes exactly four arguments: the output path, version, date and plug-in path, each decoded from
// the local encoding.
int main(int argc, char *argv[])
{
    // A wrong argument count exits with 2, which keeps it apart from the 1 used for file failures.
    if (argc != 5) {
        std::fputs("usage: writemanualpage OUTPUT VERSION DATE PLUGIN-FILE\n", stderr);
        return 2;
    }
    const vtl::ManualFacts facts{QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                 QString::fromLocal8Bit(argv[4])};
    QFile out(QString::fromLocal8Bit(argv[1]));
    // Truncate stops a shorter page from leaving the tail of an older one. flush is checked too,
    // so a buffered write that fails later still exits 1.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(vtl::manualPage(facts).toUtf8()) < 0
        || !out.flush()) {
        std::fprintf(stderr, "writemanualpage: %s: %s\n", argv[1], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
