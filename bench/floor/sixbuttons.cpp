// The floor of the start-up benchmark: a bare Qt window with six buttons, started and ended the way
// `veskora --quit-after-start` is (the offscreen platform, the window shown, the event loop left
// at its first turn).
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    for (int i = 1; i <= 6; ++i)
        column->addWidget(new QPushButton(QStringLiteral("Gumb %1").arg(i), &window));
    window.show();
    QTimer::singleShot(0, &application, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}
