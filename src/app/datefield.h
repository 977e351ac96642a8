#pragma once
// The entry of a date, the same on every screen: the user types it as dd/mm/yyyy, with points
// (31.8.27, 1.9.2026) or as the digits alone (29022027, 290227); a two-digit year 60..99 is 19yy,
// 00..59 is 20yy (parseDate). The date is read once, when the field is left, and shown back as
// dd/mm/yyyy; a date that does not exist is refused there with "Neispravan datum: ..." and the
// old date comes back. So what the field shows is always the date it holds.

#include <QDate>
#include <QLineEdit>

namespace app {

class App;

class DateField : public QLineEdit {
    Q_OBJECT
public:
    explicit DateField(App& app, QWidget* parent = nullptr);

    // The date the field holds (null for an empty field); shows it as dd/mm/yyyy.
    QDate date() const { return accepted; }
    void setDate(const QDate& date);

    // Reads what was typed and not yet read, as leaving the field does (for a confirm that comes
    // before the field is left); false when it was refused.
    bool commit();

    // Whole as typed, for the move to the next field: ten characters, or the eight digits of
    // ddmmyyyy.
    bool typedWhole() const;

signals:
    // The field was left with another date than it held.
    void dateChanged(const QDate& date);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void finished();

    App& app;
    QDate accepted;
    bool refusing = false;
    bool windowLeft = false;
    // A refusal the user has not answered yet (by typing, or by leaving the field): the confirm
    // whose click left the field with the refused date stops too.
    bool refused = false;
};

// Marks the button that cancels its screen ("X"): going from a date field to it reads no date, as
// the screen closes without keeping what was typed.
void markCancelButton(QWidget* button);

// Commits every date field of a screen before its confirm acts; false when one was refused (the
// confirm then stops, and the user sees the old date back).
bool commitDateFields(const QWidget* screen);

}  // namespace app
