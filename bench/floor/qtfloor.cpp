// The memory floor of a Qt Core program: starts an application object, turns one path into
// text as any Qt program does, and quits. Its peak resident set is what the libraries cost.
//   c++ -O2 -fPIC qtfloor.cpp $(pkg-config --cflags --libs Qt6Core) -o qtfloor
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString path = QFile::decodeName(argc > 1 ? argv[1] : "/");
    QTimer::singleShot(0, &app, [&app, &path] { app.exit(path.isEmpty() ? 1 : 0); });
    return app.exec();
}
