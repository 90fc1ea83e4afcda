// The crash test's writer: starts like the program (loading the settings files, which
// clears what an earlier kill left), then rewrites all five files generation after
// generation with the program's own writers until it is killed, printing one line per
// generation written.
#include "tests/support/rewritegenerations.h"

#include <cstdio>

using namespace vtl;
namespace gen = vtl::test::generations;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vtl_rewriter FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    SettingsState state;
    if (const QList<FileError> errors = SettingsFiles(folder).loadAll(state); !errors.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(errors.first().reason));
        return 1;
    }
    // Setup1.txt is written first in each generation, so it holds the newest one, which
    // the other files may not have reached yet: that generation is written again first.
    qint64 g = state.StringSetup.section(u';', 0, 0).section(u'=', 1).toLongLong();
    for (;; ++g) {
        if (const QString error = gen::writeGeneration(folder, g); !error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(g));
        std::fflush(stdout);
    }
}
