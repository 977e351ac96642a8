// Writes the manual page from its template and the command line's table, at build time:
// veskora_manpage TEMPLATE OUTPUT.
#include "shell/commandline.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "upotreba: veskora_manpage PREDLOŽAK IZLAZ\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "veskora_manpage: %s se ne može pročitati\n", argv[1]);
        return 1;
    }
    const QByteArray page =
        shell::manPage(QString::fromUtf8(in.readAll()), QStringLiteral(VESKORA_VERSION)).toUtf8();
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page) != page.size()
        || !out.flush()) {
        std::fprintf(stderr, "veskora_manpage: %s se ne može zapisati\n", argv[2]);
        return 1;
    }
    return 0;
}
