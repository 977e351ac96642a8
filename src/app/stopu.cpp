#include "app/stopu.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

StopuDialog::StopuDialog(const QString& question, const QColor& background, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("?"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    setPalette(p);

    // The whole question, wrapped at a width that reads well, without a scroll bar: the label
    // grows to as many lines as the question needs.
    auto* text = new QLabel(question, this);
    text->setObjectName(QStringLiteral("question"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFocusPolicy(Qt::NoFocus);
    text->setMinimumWidth(text->fontMetrics().averageCharWidth() * 44);

    yes_ = new QPushButton(QStringLiteral("Da"), this);
    no_ = new QPushButton(QStringLiteral("X"), this);
    connect(yes_, &QPushButton::clicked, this, [this] { choose(QStringLiteral("Da")); });
    connect(no_, &QPushButton::clicked, this, [this] { choose(QStringLiteral("X")); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);

    setMinimumWidth(320);
    layout->setSizeConstraint(QLayout::SetMinimumSize);  // never smaller than the whole question
    // Enter on an unchanged dialog answers no: a question that guards a deletion is never
    // confirmed by a key pressed out of habit.
    no_->setDefault(true);
    no_->setFocus();
}

void StopuDialog::closeEvent(QCloseEvent* event)
{
    if (result() == QDialog::Accepted)
        event->accept();
    else
        event->ignore();
}

void StopuDialog::choose(const QString& answer)
{
    answer_ = answer;
    accept();
}

QString stopu(const QString& question, const QColor& background, QWidget* parent)
{
    StopuDialog dialog(question, background, parent);
    dialog.exec();
    return dialog.answer();
}

}  // namespace app
