// A text field in a window of its own, as another program on the desktop (its
// name must not contain "vlx", which the tests look for):
//   e2e-text-field TEXT FILE
// shows TEXT selected (and so as the X11 selection) at 100,100, and writes the
// field's text to FILE whenever it changes.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[2]);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("e2e-text-field"));
    field.setGeometry(100, 100, 300, 40);
    const auto keep = [&file](const QString &text) {
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(text.toUtf8());
    };
    QObject::connect(&field, &QLineEdit::textChanged, &field, keep);
    field.setText(QString::fromLocal8Bit(argv[1]));
    field.show();
    field.selectAll();
    QGuiApplication::clipboard()->setText(field.text(), QClipboard::Selection);
    return app.exec();
}
