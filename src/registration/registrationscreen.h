#pragma once
// The insurance registration screen: page "ispis" writes the registration list,
// page "datoteka" the registration file (then copied where korkamos says) and the cover letter.
// Opened from the pupil list of a register with the number of its marked pupils. Every option
// and date is a setting and changes in memory as it is edited (a date once its field is left).

#include "app/halfyear.h"
#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace app {
class App;
class DateField;
}  // namespace app

namespace registration {

class RegistrationScreen : public QDialog {
    Q_OBJECT
public:
    RegistrationScreen(app::App& app, app::Half half, int markedCount, QWidget* parent = nullptr);

    QTabWidget* pages() const { return pages_; }
    QPushButton* button(const QString& caption) const;  // on either page; "X" gives the one shown
    QButtonGroup* options(const QString& setting) const;
    app::DateField* dateField(const QString& setting) const;
    QString countLine() const;

    // " (označeno je 11 učenik-ca)" for a count ending in 1, " (označeno je 12 učenika-ca)" else.
    static QString countText(int markedCount);

private:
    QWidget* printPage();
    QWidget* filePage();
    void writeList();
    void writeFile();
    void writeLetter();

    app::App& app;
    app::Half half;
    int markedCount;
    QTabWidget* pages_ = nullptr;
    QLabel* count = nullptr;
};

// Opens the registration screen over the register of the half and returns when it closes.
void openRegistrationScreen(app::App& app, QWidget* parent, app::Half half, int markedCount);

}  // namespace registration
