#pragma once
// stopu, the confirmation dialog: caption "?", no close box, the question as read-only text
// (line breaks kept, wrapped, always whole) and the buttons "Da" and "X". Only a button leaves it; its answer
// is the caption of the button chosen. Callers treat only "Da" as yes.

#include <QColor>
#include <QDialog>
#include <QString>

class QPushButton;

namespace app {

class StopuDialog : public QDialog {
    Q_OBJECT
public:
    StopuDialog(const QString& question, const QColor& background, QWidget* parent = nullptr);

    // "Da" or "X"; "X" until a button was chosen.
    QString answer() const { return answer_; }

    QPushButton* yesButton() const { return yes_; }
    QPushButton* noButton() const { return no_; }

protected:
    // Esc and the window's close request do not leave the dialog: only its buttons do.
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    void choose(const QString& answer);

    QString answer_ = QStringLiteral("X");
    QPushButton* yes_;
    QPushButton* no_;
};

// Shows the dialog over parent and gives its answer, "Da" or "X".
QString stopu(const QString& question, const QColor& background, QWidget* parent = nullptr);

}  // namespace app
