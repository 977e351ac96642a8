// The program's user: message boxes, questions, stopu, the choosers and the status flash as Qt
// dialogs over the screen that is active.

#include "app/interaction.h"
#include "app/printer.h"
#include "app/stopu.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace app {
namespace {

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Stop:
        return QMessageBox::Critical;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The small frameless text of a status flash; for the flash that waits, a key or a click ends it.
class FlashLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onInput;

protected:
    void keyPressEvent(QKeyEvent*) override { finish(); }
    void mousePressEvent(QMouseEvent*) override { finish(); }

private:
    void finish()
    {
        if (onInput)
            onInput();
    }
};

// A box without a title of its own: the window system would put the program's name in an empty
// title, so the title is one blank.
QString boxTitle(const QString& title) { return title.isEmpty() ? QStringLiteral(" ") : title; }

// Ends the diagnostic text at the first key pressed anywhere, and keeps that key from every
// window: the screen below never sees it.
class KeyCatcher : public QObject {
public:
    explicit KeyCatcher(std::function<void()> done) : finish(std::move(done))
    {
        qApp->installEventFilter(this);
    }
    ~KeyCatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept();  // no shortcut of the screen below fires either
            return true;
        case QEvent::KeyPress:
            finish();
            return true;
        default:
            return false;
        }
    }

private:
    std::function<void()> finish;
};

void placeOverDialogParent(QWidget& label)
{
    QRect around;
    if (QWidget* parent = dialogParent())
        around = parent->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    if (around.isValid())
        label.move(around.center() - label.rect().center());
}

}  // namespace

QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // No window has the focus (the window manager has not given it yet, or gave it to another
    // program): the screen that is showing, the last one opened; a box without a parent would be
    // put wherever the window manager likes, often the screen's corner.
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const bool screen = w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
        if (screen && w->isVisible() && !w->isMinimized())
            shown = w;
    }
    return shown;
}

namespace {

// A box as wide as its title: the window manager cuts a title longer than the box in its middle
// ("Struko…arner"). The title bar's buttons take about as much as four letters on each side.
void fitTitle(QMessageBox& box, const QString& title)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (title.trimmed().isEmpty() || !grid)
        return;
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int width = metrics.horizontalAdvance(title) + metrics.averageCharWidth() * 16;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

void QtInteraction::message(const QString& text, const QString& title, Icon icon, int timeoutMs)
{
    QMessageBox box(boxIcon(icon), boxTitle(title), text, QMessageBox::Ok, dialogParent());
    fitTitle(box, title);
    if (timeoutMs > 0)
        QTimer::singleShot(timeoutMs, &box, [&box] { box.accept(); });
    box.exec();
}

bool QtInteraction::question(const QString& text, const QString& title, Icon icon)
{
    QMessageBox box(boxIcon(icon), boxTitle(title), text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    fitTitle(box, title);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

bool QtInteraction::stopu(const QString& question)
{
    return app::stopu(question, stopuBackground(), dialogParent()) == QLatin1String("Da");
}

int QtInteraction::choose(const QString& text, const QString& title, const QStringList& options)
{
    // The options one under another, so that long captions fit a narrow or scaled screen.
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* question = new QLabel(text, &dialog);
    question->setWordWrap(true);
    question->setMinimumWidth(question->fontMetrics().averageCharWidth() * 50);
    layout->addWidget(question);
    layout->addSpacing(question->fontMetrics().height() / 2);
    int chosen = -1;
    for (int i = 0; i < options.size(); ++i) {
        auto* b = new QPushButton(options[i], &dialog);
        b->setAutoDefault(i == 0);
        QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, &chosen, i] {
            chosen = i;
            dialog.accept();
        });
        layout->addWidget(b);
    }
    dialog.exec();
    return chosen;
}

QString QtInteraction::openFile(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), caption, folder, filter);
}

QString QtInteraction::openFileLabelled(const QString& caption, const QString& prompt, const QString& button,
                                        const QString& folder, const QString& filter)
{
    QFileDialog dialog(dialogParent(), caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::FileName, prompt);
    dialog.setLabelText(QFileDialog::Accept, button);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtInteraction::saveFile(const QString& caption, const QString& path, const QString& filter)
{
    return QFileDialog::getSaveFileName(dialogParent(), caption, path, filter);
}

QString QtInteraction::chooseFolder(const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(dialogParent(), caption, folder);
}

std::optional<QColor> QtInteraction::chooseColour(const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, dialogParent());
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

bool QtInteraction::choosePrinter(QPrinter& printer) { return runPrintDialog(printer, dialogParent()); }

void QtInteraction::flash(const QString& text, int ms)
{
    const bool untilKey = ms <= 0;
    FlashLabel label(text);
    label.setWindowFlags((untilKey ? Qt::Dialog : Qt::ToolTip) | Qt::FramelessWindowHint
                         | Qt::WindowStaysOnTopHint);
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setMargin(12);
    label.setAlignment(Qt::AlignCenter);
    label.adjustSize();

    placeOverDialogParent(label);

    QEventLoop loop;
    if (untilKey) {
        // The diagnostic text: shown until the user presses a key or clicks it.
        label.setWindowModality(Qt::ApplicationModal);
        label.onInput = [&loop] { loop.quit(); };
        label.show();
        label.activateWindow();
        label.setFocusPolicy(Qt::StrongFocus);
        label.setFocus();
        loop.exec();
    } else {
        // "Gotovo": the user's keys and clicks wait for the short flash and are handled after it.
        label.show();
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void QtInteraction::diagnostic(const QString& text, int ms)
{
    FlashLabel label(text);
    label.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setMargin(12);
    label.adjustSize();
    placeOverDialogParent(label);

    QEventLoop loop;
    label.onInput = [&loop] { loop.quit(); };  // a click on the text
    KeyCatcher keys([&loop] { loop.quit(); });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    label.setWindowModality(Qt::ApplicationModal);
    label.show();
    loop.exec();
}

}  // namespace app
