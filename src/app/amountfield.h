#pragma once
// The entry of an amount: a line in which the user types an amount as a Croatian user types it
// (readAmount: "3321,15", "3.321,15", "3321.15", "3 321,15", "3321"), shown back in printout form
// (3.321,15) as soon as the field is left. What cannot be read as an amount, or lies outside the
// field's range, is refused with a message and the old value comes back.

#include <QLineEdit>
#include <QtGlobal>

namespace app {

class App;

class AmountField : public QLineEdit {
    Q_OBJECT
public:
    // maximum in cents; the field takes no amount below zero.
    AmountField(App& app, qint64 maximum, QWidget* parent = nullptr);

    // The amount the field holds, in cents; shows it in printout form.
    qint64 cents() const { return accepted; }
    void setCents(qint64 cents);
    double value() const { return double(accepted) / 100.0; }
    void setValue(double amount);

signals:
    // The amount changed: while it is typed, as soon as the text reads as an amount, and when the
    // field is left (with the old amount again after a refusal).
    void valueChanged(double amount);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool inRange(qint64 cents) const { return cents >= 0 && cents <= maximum; }
    void typed(const QString& text);
    void finished();

    App& app;
    qint64 maximum;
    qint64 accepted = 0;  // the amount before the edit that is under way
    qint64 live = 0;      // the amount as typed so far
    bool refusing = false;
};

}  // namespace app
