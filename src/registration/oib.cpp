/*
 * Checks an OIB by carrying a product through its first ten digits and comparing the result with
 * the eleventh, and words the Croatian warnings for the entry screens and the file.
 */
#include "registration/oib.h"

namespace registration {

bool oibValid(const QString& text)
{
    const QString oib = text.trimmed();
    if (oib.size() != 11)
        return false;
    for (QChar c : oib)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    int product = 10;
    for (int i = 0; i < 10; ++i) {
        // From product 10, digit 1 gives sum 1 and product 2; digit 0 gives sum 0, taken as 10,
        // and product 9.
        int sum = (product + (oib[i].unicode() - u'0')) % 10;
        if (sum == 0)
            sum = 10;
        product = (sum * 2) % 11;
    }
    // The last modulo turns 10, from product 1, into check digit 0.
    const int check = (11 - product) % 10;
    return check == oib[10].unicode() - u'0';
}

QString invalidOibWarning(const QStringList& pupils)
{
    if (pupils.isEmpty())
        return {};
    return QStringLiteral(
               "OIB nije ispravan (nema 11 znamenaka ili kontrolna znamenka ne odgovara) kod označenih "
               "učenika:\n")
           + pupils.join(QLatin1Char('\n')) + QStringLiteral("\nDatoteka se ipak snima.");
}

QString typedOibWarning(const QString& oib)
{
    if (oib.trimmed().isEmpty() || oibValid(oib))
        return {};
    return QStringLiteral("OIB %1 nije ispravan: nema 11 znamenaka ili kontrolna znamenka ne odgovara.")
        .arg(oib.trimmed());
}

}  // namespace registration
