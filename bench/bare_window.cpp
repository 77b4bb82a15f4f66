// The floor of the start-up measurement: a bare Qt Widgets window with a
// title, shown and left open until the program is told to end.
#include <QApplication>
#include <QWidget>

#include <csignal>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::signal(SIGTERM, [](int) { _exit(0); });
    QWidget window;
    window.setWindowTitle(QStringLiteral("《Lindora》 bare window"));
    window.resize(881, 595);
    window.show();
    return app.exec();
}
