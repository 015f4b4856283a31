// The baseline of bench_socktool: a QCoreApplication that exits at once.
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
