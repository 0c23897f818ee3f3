// A window with two text fields for the end-to-end insertion tests. With
// --long-text they are plain text sinks, whose cost per key doesn't grow with
// the text, for a minute of prose. It reports on standard output, one line each:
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
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <functional>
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

// Types, deletes and pastes at its end, like a line edit that holds the
// caret at the end, with no layout of the text: a single-line field spends
// milliseconds on every key of a long text and then reads pastes late.
class TextSink : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    QString text;

Q_SIGNALS:
    void textChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool paste = event->matches(QKeySequence::Paste)
            || (event->key() == Qt::Key_V && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier));
        if (paste)
            text += QGuiApplication::clipboard()->text();
        else if (event->key() == Qt::Key_Backspace)
            text.chop(text.isEmpty() ? 0 : (text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1));
        else if (!event->text().isEmpty() && event->text().at(0).isPrint())
            text += event->text();
        else
            return QWidget::keyPressEvent(event);
        Q_EMIT textChanged();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Paste target"));
    auto *layout = new QVBoxLayout(&window);
    const bool longText = application.arguments().contains(QStringLiteral("--long-text"));
    // Fields that take Return as a line break.
    const bool multiLine = application.arguments().contains(QStringLiteral("--multi-line"));
    QWidget *fields[2] = {};
    // One report for all the changes of one pass of the event loop: a report
    // per key of a long text would keep the window from reading its keys and
    // pastes in time (the whole text goes out each time).
    bool reportPending[2] = {false, false};
    for (int index = 0; index < 2; ++index) {
        std::function<std::pair<QString, int>()> textAndCursor;
        if (longText) {
            auto *sink = new TextSink(&window);
            sink->setFocusPolicy(Qt::StrongFocus);
            sink->setMinimumHeight(20);
            textAndCursor = [sink] { return std::pair<QString, int>(sink->text, int(sink->text.size())); };
            fields[index] = sink;
        } else if (multiLine) {
            auto *field = new QPlainTextEdit(&window);
            textAndCursor = [field] {
                return std::pair<QString, int>(field->toPlainText(), field->textCursor().position());
            };
            fields[index] = field;
        } else {
            auto *field = new QLineEdit(&window);
            textAndCursor = [field] { return std::pair<QString, int>(field->text(), field->cursorPosition()); };
            fields[index] = field;
        }
        layout->addWidget(fields[index]);
        const auto report = [field = fields[index], index, textAndCursor, &reportPending] {
            if (std::exchange(reportPending[index], true))
                return;
            QTimer::singleShot(0, field, [index, textAndCursor, &reportPending] {
                reportPending[index] = false;
                const auto [text, cursor] = textAndCursor();
                say("text " + QByteArray::number(index) + ' ' + text.toUtf8().toBase64() + ' '
                    + QByteArray::number(cursor));
            });
        };
        if (auto *sink = qobject_cast<TextSink *>(fields[index])) {
            QObject::connect(sink, &TextSink::textChanged, report);
        } else if (auto *textEdit = qobject_cast<QPlainTextEdit *>(fields[index])) {
            QObject::connect(textEdit, &QPlainTextEdit::textChanged, report);
            QObject::connect(textEdit, &QPlainTextEdit::cursorPositionChanged, report);
        } else {
            auto *field = static_cast<QLineEdit *>(fields[index]);
            QObject::connect(field, &QLineEdit::textChanged, report);
            QObject::connect(field, &QLineEdit::cursorPositionChanged, report);
        }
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
    // The second field's middle, for tests that click into it: the layout has placed it once the window is shown.
    say("ready " + QByteArray::number(window.winId()) + ' ' + QByteArray::number(QCoreApplication::applicationPid())
        + ' ' + QByteArray::number(fields[1]->geometry().center().y()));
    return application.exec();
}

#include "PasteTarget.moc"
