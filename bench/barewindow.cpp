// The baseline of vtl-startbench: a bare QMainWindow with the counter's menu bar, at
// the size given on the command line, started the way the program starts.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include <cstdlib>

int main(int argc, char *argv[])
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 0;
    const int height = argc > 2 ? std::atoi(argv[2]) : 0;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QMainWindow window;
    for (const char *caption : {"Setup", "Return", "Reprint Receipt", "Void"})
        window.menuBar()->addAction(QString::fromLatin1(caption));
    if (width > 0 && height > 0)
        window.resize(width, height);
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.show();
    return app.exec();
}
