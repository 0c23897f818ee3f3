// A window with two text fields for the end-to-end insertion tests. It
// reports on standard output, one line each:
//   ready <window id> <pid>
//   text <field 0|1> <base64 text> <cursor position>
//   clipboard <base64 of the formats joined by '\n'> <base64 plain text> <bytes of image/png>
// and takes commands on standard input:
//   copy <base64 text>        puts the text, its HTML and a PNG image on the clipboard
//   report-clipboard          answers with a clipboard line
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace {

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray pngImage()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Paste target"));
    auto *layout = new QVBoxLayout(&window);
    QLineEdit *fields[2] = {new QLineEdit(&window), new QLineEdit(&window)};
    // One report for all the changes of one pass of the event loop: a report
    // per key of a long text would keep the window from reading its keys and
    // pastes in time (the whole text goes out each time).
    bool reportPending[2] = {false, false};
    for (int index = 0; index < 2; ++index) {
        layout->addWidget(fields[index]);
        const auto report = [field = fields[index], index, &reportPending] {
            if (std::exchange(reportPending[index], true))
                return;
            QTimer::singleShot(0, field, [field, index, &reportPending] {
                reportPending[index] = false;
                say("text " + QByteArray::number(index) + ' ' + field->text().toUtf8().toBase64() + ' '
                    + QByteArray::number(field->cursorPosition()));
            });
        };
        QObject::connect(fields[index], &QLineEdit::textChanged, report);
        QObject::connect(fields[index], &QLineEdit::cursorPositionChanged, report);
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&application] {
        char buffer[4096];
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (count <= 0) {
            application.quit();
            return;
        }
        const QList<QByteArray> lines = QByteArray(buffer, count).split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> words = line.split(' ');
            if (words.value(0) == "copy") {
                const QString text = QString::fromUtf8(QByteArray::fromBase64(words.value(1)));
                auto *data = new QMimeData;
                data->setText(text);
                data->setHtml(QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()));
                data->setData(QStringLiteral("image/png"), pngImage());
                QGuiApplication::clipboard()->setMimeData(data);
                say("copied");
            } else if (words.value(0) == "report-clipboard") {
                const QMimeData *data = QGuiApplication::clipboard()->mimeData();
                const QStringList formats = data ? data->formats() : QStringList();
                say("clipboard " + formats.join(QLatin1Char('\n')).toUtf8().toBase64() + ' '
                    + (data ? data->text().toUtf8().toBase64() : QByteArray()) + ' '
                    + QByteArray::number(data ? data->data(QStringLiteral("image/png")).size() : 0));
            }
        }
    });

    window.resize(400, 120);
    window.show();
    window.activateWindow();
    fields[0]->setFocus();
    say("ready " + QByteArray::number(window.winId()) + ' ' + QByteArray::number(QCoreApplication::applicationPid()));
    return application.exec();
}
