/*
 * Builds the text file of the marked pupils, saves it in the working folder and copies it to a
 * folder or hands it to a disc program. Writing comes first: the school's OIB is checked as a file
 * name, the pupils' fields are checked, joined and encoded, and only then are the bytes saved. The
 * copy step works from the returned path and leaves that file in place. The field check, the lines
 * and the list of invalid OIBs all take their pupils from markedPupils, so they agree on who is
 * included and in what order.
 */
#include "registration/registrationfile.h"
#include "platform/refusal.h"

#include "app/app.h"
#include "app/cp1250.h"
#include "platform/readwhole.h"
#include "platform/safesave.h"
#include "registration/oib.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace registration {
namespace {

const QString selekt = QStringLiteral("selekt");

// Being [[noreturn]], it ends the caller's work: code after a call to it runs only when the check
// has passed.
[[noreturn]] void fail(const QString& message) { platform::refuse(message); }

// Characters that no file system of the offices takes in a name; '/' and '\' would also lead out
// of the working folder.
bool fitsFileName(const QString& name)
{
    for (QChar c : name) {
        if (c.unicode() < 32 || QStringView(u"\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

// A registration file holds one short line per marked pupil: far more than any school's is no
// registration file, and is refused before it fills the memory.
constexpr qint64 registrationFileLimit = 16 * 1024 * 1024;

// The copy keeps the file's own name, so only the folder changes.
void copyInto(const QString& path, const QString& folder)
{
    platform::saveFileSafely(QDir(folder).filePath(QFileInfo(path).fileName()),
                             platform::readWholeFile(path, registrationFileLimit));
}

// The message says the file remains in the working folder, which holds because copying follows
// writing. The text in what becomes the subject of "nije pronađena", so it must be a feminine noun
// phrase.
QString folderOrFail(const QString& folder, const QString& what)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        fail(QStringLiteral("%1 nije pronađena; datoteka je ostala samo u radnoj mapi.").arg(what));
    return folder;
}

bool startDiscBurner(app::App& app, const QString& path)
{
    platform::Platform& os = app.os();
    if (os.isWindows()) {
        // ImgBurn's fixed command line, the file's path as one argument of its own.
        const QStringList arguments =
            QStringLiteral("/mode build /buildmode device /src").split(QLatin1Char(' '))
            + QStringList{QDir::toNativeSeparators(path)}
            + QStringLiteral("/start /eject yes /portable /overwrite yes /verify yes "
                             "/volumelabel hub /closesuccess /waitformedia")
                  .split(QLatin1Char(' '));
        os.startDetached(QStringLiteral("imgburn.exe"), arguments);  // its outcome is not followed
        return true;
    }
    // The first program found is the one used: with brasero absent and k3b present, k3b gets
    // "--data" and the path. If it is found but does not start, the failure is thrown and the next
    // one is not tried.
    for (const DiscBurner& burner : discBurners()) {
        const QString program = os.findProgram(burner.program);
        if (program.isEmpty())
            continue;
        if (!os.startDetached(program, burner.argumentsBefore + QStringList{path}))
            fail(QStringLiteral(
                     "Program za snimanje diska %1 se ne može pokrenuti; datoteka je u radnoj mapi: %2")
                     .arg(program, QDir::toNativeSeparators(path)));
        return true;
    }
    app.ui().message(
        QStringLiteral("Na računalu nije instaliran program za snimanje CD/DVD diska (brasero, k3b ili "
                       "xfburn). Datoteka je u radnoj mapi: %1")
            .arg(QDir::toNativeSeparators(path)),
        QString(), app::Icon::Exclamation);
    return false;
}

// A field as the file may hold it: a line break or a tab (a run of them) stands as one blank,
// every other control character is left out, so no value can add a line to the file.
QString fileField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Tested before the control ranges below, since these characters, apart from LS and PS,
        // fall within them and would be dropped, running two words together.
        const bool breakOrTab = (u >= u'\t' && u <= u'\r') || u == 0x85 || u == 0x2028
                                || u == 0x2029;  // \t \n \v \f \r, NEL, LS, PS
        if (breakOrTab) {
            // For "A", CR, LF, "B" the CR adds a blank and the LF finds it already there, giving
            // "A B".
            if (!out.endsWith(QLatin1Char(' ')))
                out += QLatin1Char(' ');
        } else if (u >= 0x20 && (u < 0x7F || u > 0x9F)) {
            out += c;
        }
    }
    return out;
}

// The three fields of a pupil's line that come from the record: surname, first name, OIB.
struct PupilFields {
    QString surname, name, oib;
    static PupilFields of(const store::Row& r)
    {
        // Surname and first name lose their outer blanks, but the OIB keeps its own, as its column
        // is padded to a fixed width in the file.
        return {fileField(r.text(QStringLiteral("prezcov"))).trimmed(),
                fileField(r.text(QStringLiteral("imecov"))).trimmed(),
                fileField(r.text(QStringLiteral("oib")))};
    }
    // "<first name> <surname> (<OIB>)", as the OIB warning names a pupil.
    QString named() const { return QStringLiteral("%1 %2 (%3)").arg(name, surname, oib.trimmed()); }
};

}  // namespace

void checkRegistrationFields(store::Table& reg)
{
    // Gathers every offending pupil before refusing, so the user can correct them all in one go.
    // The values are the cleaned ones that would be written.
    QStringList found;
    for (int recno : markedPupils(reg)) {
        const PupilFields p = PupilFields::of(reg.row(recno));
        QStringList fields;
        // Each pair holds a pointer to the field and a plain character pointer to its label, so
        // all three have the one type a braced list needs, and no text is copied.
        for (const auto& [value, label] :
             {std::pair{&p.surname, "prezime"}, std::pair{&p.name, "ime"}, std::pair{&p.oib, "OIB"}})
            if (value->contains(QLatin1Char(':')))
                fields << QString::fromLatin1(label);
        if (!fields.isEmpty())
            found << p.named() + QStringLiteral(": ") + fields.join(QStringLiteral(", "));
    }
    if (!found.isEmpty())
        fail(QStringLiteral("Znak \":\" odvaja podatke u datoteci prijave i ne smije stajati u podacima "
                            "označenih učenika:\n")
             + found.join(QLatin1Char('\n'))
             + QStringLiteral("\nIspravite te podatke. Datoteka nije snimljena."));
}

std::vector<int> markedPupils(store::Table& reg)
{
    // The field's index is looked up once, outside the loop over the records.
    const int fSelekt = reg.field(selekt);
    std::vector<int> out;
    // The register's order without its filter.
    const store::View all(reg, reg.order());
    for (int recno : all.recnos())
        if (reg.row(recno).value(fSelekt).toBool())
            out.push_back(recno);
    return out;
}

QString fileDate(const QDate& date)
{
    if (!date.isValid())
        return QStringLiteral("00.00.   0");
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString registrationFileName(const QString& koroib)
{
    const QString oib = koroib.trimmed();
    if (!fitsFileName(oib))
        fail(QStringLiteral(
                 "OIB škole \"%1\" sadrži znakove koji ne mogu stajati u imenu datoteke; ispravite ga u "
                 "postavkama. Datoteka nije snimljena.")
                 .arg(oib));
    return oib + QStringLiteral("_t5.txt");
}

QByteArray registrationFile(const app::App& app, store::Table& reg)
{
    // Must run before the lines are joined: a surname "A:B" would give a line seven fields instead
    // of six. The dates need no such check, as fileDate puts no ":" in them.
    checkRegistrationFields(reg);
    const QString start = fileDate(app.settings.date(QStringLiteral("kordatpocos")));
    const QString end = fileDate(app.settings.date(QStringLiteral("kordatpreos")));
    // The width comes from the register's field definition, so a change there changes the file's
    // line.
    const int oibWidth = reg.def().fields[size_t(reg.field(QStringLiteral("oib")))].width;
    QStringList lines;
    for (int recno : markedPupils(reg)) {
        const store::Row r = reg.row(recno);
        const PupilFields p = PupilFields::of(r);
        // The order of this list is the order in the file. leftJustified pads a short OIB with
        // blanks and leaves a longer one uncut.
        lines << QStringList{p.surname,
                             p.name,
                             fileDate(r.date(QStringLiteral("datrod"))),
                             p.oib.leftJustified(oibWidth),
                             start,
                             end}
                     .join(QLatin1Char(':'));
    }
    // CR LF stands only between lines: two pupils give one line break, and the last line ends
    // without one.
    return app::cp1250::encode(lines.join(QStringLiteral("\r\n")));
}

QStringList pupilsWithInvalidOib(store::Table& reg)
{
    QStringList out;
    for (int recno : markedPupils(reg)) {
        const store::Row r = reg.row(recno);
        const QString oib = r.text(QStringLiteral("oib"));
        // The check trims the text itself, so blanks around a good OIB do no harm. An empty OIB
        // fails and is listed, unlike in typedOibWarning, which lets an empty one pass.
        if (!oibValid(oib))
            out << QStringLiteral("%1 %2 (%3)")
                       .arg(r.text(QStringLiteral("imecov")).trimmed(),
                            r.text(QStringLiteral("prezcov")).trimmed(), oib.trimmed());
    }
    return out;
}

QString writeRegistrationFile(app::App& app, app::Half half)
{
    // Comes first, so an unusable name is refused before the register is read.
    const QString name = registrationFileName(app.settings.text(QStringLiteral("koroib")));
    store::Table& reg = app.store.table(app::halfYear(half).registerName);
    const QString path = app.path(name);
    // The bytes are complete before the save is called, so a refusal from the field check leaves
    // nothing written at path.
    platform::saveFileSafely(path, registrationFile(app, reg));
    return path;
}

bool copyRegistrationFile(app::App& app, const QString& path, int korkamos)
{
    platform::Platform& os = app.os();
    // The cast accepts any int; a value outside 1 to 4 matches no case and reaches the final
    // return false without a message.
    switch (CopyTarget(korkamos)) {
    case CopyTarget::ChosenFolder: {
        const QString folder = app.ui().chooseFolder(QStringLiteral("snimanje na:"), app.lcdesktop);
        bool copied = false;
        if (!folder.isEmpty()) {
            // A failed copy is told with its cause, and then as not saved.
            app.step(QStringLiteral("kcov.kopija."), [&] { copyInto(path, folder); });
            copied = QFileInfo::exists(QDir(folder).filePath(QFileInfo(path).fileName()));
        }
        if (!copied)
            app.ui().message(QStringLiteral("datoteka NIJE snimljena."), QString(), app::Icon::Information);
        return copied;
    }
    case CopyTarget::Desktop:
        // Not wrapped in app.step as the chosen folder is, so a missing folder or failed copy
        // throws to the caller.
        copyInto(path,
                 folderOrFail(os.specialFolder(platform::Folder::Desktop), QStringLiteral("Radna površina")));
        return true;
    case CopyTarget::Disc:
        return startDiscBurner(app, path);
    case CopyTarget::DriveC:
        copyInto(path, os.isWindows() ? QStringLiteral("C:/")
                                      : folderOrFail(os.specialFolder(platform::Folder::Home),
                                                     QStringLiteral("Korisnikova osobna mapa")));
        return true;
    }
    return false;
}

const std::vector<DiscBurner>& discBurners()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order of the entries is the order of preference.
    static const std::vector<DiscBurner> burners{
        {QStringLiteral("brasero"), {QStringLiteral("--data")}},
        {QStringLiteral("k3b"), {QStringLiteral("--data")}},
        {QStringLiteral("xfburn"), {QStringLiteral("--data-composition")}},
    };
    return burners;
}

}  // namespace registration
