/*
 * Turns two tables of commands and options into the help, the usage line, the version text and the
 * manual page. The help lays each row out in two columns through helpEntry and wrapped, while
 * manPage sends the same rows through roffUsage and roff and puts the results in place of the
 * template's marks. Nothing here reads arguments or prints: the functions return strings for the
 * caller to write. The tables are the only shared state, built on first use and constant
 * afterwards.
 */
#include "shell/commandline.h"

namespace shell {
namespace {

// Together the two constants leave 79 - 30 = 49 characters for each line of a description.
constexpr int helpWidth = 79;          // no line of the help is longer
constexpr int descriptionColumn = 30;  // where every description starts

// The text cut into lines of at most width characters at blanks.
QStringList wrapped(const QString& text, int width)
{
    // Empty parts are skipped, so a run of blanks shrinks to one and an empty text gives an empty
    // list.
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 counts the blank before the word: at width 49 a line of 45 takes a word of 3 (45 +
        // 1 + 3 = 49) but not one of 4. A word longer than the width is not cut and gets a line of
        // its own; the isEmpty test keeps an empty line from appearing before it.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// One entry of the help: the left part from column 2, the description from its column; a left part
// too long for the gap puts the description on the lines below it.
QString helpEntry(const QString& left, const QString& description)
{
    const QString indent(descriptionColumn, QLatin1Char(' '));
    const QStringList lines = wrapped(description, helpWidth - descriptionColumn);
    QString text = QStringLiteral("  ") + left;
    // The 2 reserves the gap before the description: a left part of 26 characters still fits (2 +
    // 26 + 2 = 30), one of 27 does not. "period 0108|0912" has 16 and shares its line;
    // "registration cov1|cov2 list|file|letter" has 39 and pushes its description down.
    if (text.size() + 2 > descriptionColumn)
        text += QLatin1Char('\n') + indent;
    else
        text = text.leftJustified(descriptionColumn);
    text += lines.join(QLatin1Char('\n') + indent);
    return text + QLatin1Char('\n');
}

// Text for roff: a backslash and a minus escaped, a line that would start with a control
// character kept as text.
QString roff(const QString& text)
{
    QString out = text;
    // The backslash has to go first: the second replacement adds backslashes of its own, which
    // would otherwise be escaped again and printed.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\e")).replace(QLatin1Char('-'), QStringLiteral("\\-"));
    // The mark \& has no width and only stops roff from reading a request. Just the start of the
    // text is examined, so the text must be a single line.
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\'')))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

// A usage in roff: the words to type bold, the upper-case placeholders (MAPA, DATOTEKA) italic,
// brackets, bars, commas and blanks roman.
QString roffUsage(const QString& usage)
{
    // The values are indexes into fonts below, so both must keep the same order.
    enum Kind { Roman, Bold, Italic };
    auto kindAt = [&](qsizetype i) {
        const QChar c = usage.at(i);
        if (c == u' ' || c == u'[' || c == u']' || c == u'|' || c == u',')
            return Roman;
        // The neighbours of the first and last character lie outside the text, hence the range
        // check.
        const auto upper = [&](qsizetype j) {
            return j >= 0 && j < usage.size() && usage.at(j).isLetter() && usage.at(j).isUpper();
        };
        // A capital needs a capital beside it to count as part of a placeholder; a lone one stays
        // bold, as do digits and minus signs.
        return upper(i) && (upper(i - 1) || upper(i + 1)) ? Italic : Bold;
    };
    static const QString fonts[] = {QStringLiteral("\\fR"), QStringLiteral("\\fB"), QStringLiteral("\\fI")};
    QString out;
    int current = Roman;
    // A font change is written only where the kind changes. "init MAPA [--demo]" becomes
    // \fBinit\fR \fIMAPA\fR [\fB\-\-demo\fR].
    for (qsizetype i = 0; i < usage.size(); ++i) {
        const int k = kindAt(i);
        if (k != current)
            out += fonts[k];
        current = k;
        out += roff(QString(usage.at(i)));
    }
    // Without this the last font would run on into the text that follows in the page.
    if (current != Roman)
        out += fonts[Roman];
    return out;
}

}  // namespace

const QList<CommandText>& commandTexts()
{
    // Built once and returned by reference. The arguments are free text for display, but roffUsage
    // relies on their form: placeholders in capitals, words to type in small letters.
    static const QList<CommandText> commands{
        {QStringLiteral("init"), QStringLiteral("MAPA [--demo]"),
         QStringLiteral("nova radna mapa škole (s --demo ogledna škola)")},
        {QStringLiteral("report"), QString(), QStringLiteral("ispis obračuna: zapisuje ispis.html")},
        {QStringLiteral("period"), QStringLiteral("0108|0912"),
         QStringLiteral("ispis polugodišta: zapisuje 0108/ispisplace.html ili 0912/ispisplace.html")},
        {QStringLiteral("workbook"), QStringLiteral("DATOTEKA"),
         QStringLiteral("popunjava tablicu ministarstva (.xlsx, .xlsm; .xls preko LibreOfficea)")},
        {QStringLiteral("registration"), QStringLiteral("cov1|cov2 list|file|letter"),
         QStringLiteral(
             "prijava osiguranja: popis popis_ucenika.html, datoteka OIB_t5.txt ili popratni dopis "
             "popratni_dopis.html")},
        {QStringLiteral("registration"), QStringLiteral("cov1|cov2 form --pdf DATOTEKA"),
         QStringLiteral("tiskanica 5 označenih učenika u PDF datoteku")},
        {QStringLiteral("backup"), QStringLiteral("[--mail]"),
         QStringLiteral("zaštita podataka sada; s --mail arhiva poštom, kao pri zatvaranju programa")},
        {QStringLiteral("stick"), QStringLiteral("copy|load MAPA"),
         QStringLiteral("kopiranje podataka na memory stick (MAPA) i učitavanje s njega")},
        {QStringLiteral("import-class"), QStringLiteral("cov1|cov2 DATOTEKA [--class RAZRED]"),
         QStringLiteral("uvoz razreda iz CSV datoteke e-Matice")},
        {QStringLiteral("compare"), QStringLiteral("cov1|cov2 DATOTEKA"),
         QStringLiteral("usporedba upisnika s grupiranim izvještajem e-Matice")},
        {QStringLiteral("migrate"), QStringLiteral("STARA NOVA"),
         QStringLiteral("nova radna mapa NOVA s podacima ranije verzije iz mape STARA")},
    };
    return commands;
}

const QList<OptionText>& optionTexts()
{
    // A row without a third value keeps the empty valueName, which optionSpelling takes as an
    // option without a value.
    static const QList<OptionText> options{
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("ispisuje ove upute i završava")},
        {{QStringLiteral("v"), QStringLiteral("version")},
         QStringLiteral("ispisuje inačicu programa i licenciju te završava")},
        {{QStringLiteral("workdir")},
         QStringLiteral("radna mapa škole (zadano: tekuća mapa ili ona zapamćena pri prvom pokretanju)"),
         QStringLiteral("MAPA")},
        {{QStringLiteral("demo")}, QStringLiteral("uz init: nova mapa dobiva i oglednu školu")},
        {{QStringLiteral("open")},
         QStringLiteral("otvara zapisanu datoteku, kao gumbi programa (treba zaslon radne površine)")},
        {{QStringLiteral("quit-after-start")},
         QStringLiteral("završava čim se pokaže glavni izbornik (provjera mape)")},
        {{QStringLiteral("pdf")},
         QStringLiteral("uz registration ... form: PDF datoteka tiskanice"),
         QStringLiteral("DATOTEKA")},
        {{QStringLiteral("mail")},
         QStringLiteral("uz backup: zaštita podataka poštom, kao pri zatvaranju programa")},
        {{QStringLiteral("class")},
         QStringLiteral("uz import-class: razred novih učenika (zadano: prazan)"),
         QStringLiteral("RAZRED")},
    };
    return options;
}

QString optionSpelling(const OptionText& option)
{
    // The length of a name alone decides between one minus and two; the value name is added once,
    // after the last spelling.
    QStringList names;
    for (const QString& n : option.names)
        names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString spelled = names.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty())
        spelled += QLatin1Char(' ') + option.valueName;
    return spelled;
}

QString helpText()
{
    QString text = QStringLiteral("Upotreba: veskora [opcije] [naredba ...]\n"
                                  "Veskora: učenici na praksi i osnovice za osiguranje.\n\n"
                                  "Bez naredbe pokreće program s prozorima na radnoj mapi.\n\n"
                                  "Naredbe (rade bez prozora):\n");
    for (const CommandText& c : commandTexts())
        text += helpEntry(c.usage(), c.description);
    text += QStringLiteral("\nOpcije:\n");
    for (const OptionText& o : optionTexts())
        text += helpEntry(optionSpelling(o), o.description);
    text += QStringLiteral("\nIzlazni kod: 0 gotovo, 1 neuspjeh, 2 pogrešna upotreba.\n"
                           "Opširnije: man veskora.\n");
    return text;
}

// Collects every row with this name, so registration gives two lines. An unknown name leaves only
// the opening word.
QString usageOf(const QString& command)
{
    QStringList lines;
    for (const CommandText& c : commandTexts())
        if (c.name == command)
            lines << QStringLiteral("veskora ") + c.usage();
    // The 19 blanks set further forms under the first one once printError has put its prefix in
    // front: 9 characters of "veskora: " and 10 of "upotreba: ".
    return QStringLiteral("upotreba: ") + lines.join(QStringLiteral("\n                   "));
}

QString versionText(const QString& version)
{
    return QStringLiteral(
               "veskora %1\n"
               "Licencija: EUPL-1.2 (Licencija za javnu upotrebu Europske unije, inačica 1.2).\n"
               "Ovo je slobodan softver: smijete ga upotrebljavati, mijenjati i dijeliti pod\n"
               "uvjetima licencije. Nema nikakvog jamstva, u mjeri u kojoj to dopušta zakon.\n"
               "Tekstovi licencije: https://joinup.ec.europa.eu/collection/eupl/eupl-text-eupl-12\n")
        .arg(version);
}

QString manPage(const QString& roffTemplate, const QString& version)
{
    // This opening is finished roff with its minus signs already escaped, so it must not go
    // through roff again.
    QString synopsis = QStringLiteral(".B veskora\n.RB [ \\-\\-workdir\n.IR MAPA ]\n");
    QString commands;
    for (const CommandText& c : commandTexts()) {
        synopsis += QStringLiteral(".br\n\\fBveskora\\fR %1\n").arg(roffUsage(c.usage()));
        // One arg call with both values fills the two places in a single pass, so a percent sign
        // and digit inside a usage would not be taken for a place. The point after %2 is why
        // descriptions in the table end without one.
        commands += QStringLiteral(".TP\n%1\n%2.\n").arg(roffUsage(c.usage()), roff(c.description));
    }
    synopsis += QStringLiteral(".br\n\\fBveskora \\-\\-help\\fR | \\fB\\-\\-version\\fR\n");
    QString options;
    for (const OptionText& o : optionTexts())
        options += QStringLiteral(".TP\n%1\n%2.\n").arg(roffUsage(optionSpelling(o)), roff(o.description));
    QString page = roffTemplate;
    // The three block marks are matched with their line end because each block brings its own;
    // otherwise a blank line would remain, which roff shows as a gap. A mark not directly followed
    // by a line end stays in the page.
    page.replace(QStringLiteral("@VERSION@"), version)
        .replace(QStringLiteral("@SYNOPSIS@\n"), synopsis)
        .replace(QStringLiteral("@COMMANDS@\n"), commands)
        .replace(QStringLiteral("@OPTIONS@\n"), options);
    return page;
}

}  // namespace shell
