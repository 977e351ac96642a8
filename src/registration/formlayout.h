#pragma once
// The layout "tiskanica5" of the registration form, drawn with QPainter on A4: one page per
// insured pupil with the applicant (the school), the insured person (the pupil's record), the
// payer (the ministry), the periods and codes of the form's screen, the twelve boxes 13.a.1 to
// 13.a.12 and the dates of handing in and of change. The form's second page, the applicant's
// declaration with the fields of signature and stamp, is drawn by the same code into "str2.pdf".

#include "app/halfyear.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <vector>

class QPagedPaintDevice;

namespace app {
class App;
}
namespace store {
class Row;
}

namespace registration {

struct InsuredPerson {
    QString surname, firstName, oib;
    QDate birthDate;
    QString sex;        // "M", "Ž" or empty
    QString residence;  // a1 a2 a6
    QString stay;       // a1b a2b a6b
    static InsuredPerson of(const store::Row& pupil);
};

// What every page of the form prints besides the pupil: the school's settings and the screen's.
struct FormContent {
    QString schoolName, schoolAddress, schoolPlace, schoolOib;  // korime1, korime2, kormjesto, koroib
    QString payerName, payerAddress;                            // kormin1 kormin2, kormin3
    QString obligation1, obligation2;                           // korobv1, korobv2
    QDate start, end, start2, end2;                             // kordpo, kordpro, kordpo1, kordpro1
    QString basisMark, criterionMark;                           // koroos, koroko
    std::array<bool, 12> boxes{};                               // kor13a1 .. kor13a12
    QDate submitted, changed;                                   // kordattp, kordatpro
    static FormContent of(const app::App& app);
};

inline QString declarationPageFile() { return QStringLiteral("str2.pdf"); }

// Draws one page per person on the device (a printer or a PDF writer), A4 portrait.
void paintForms(QPagedPaintDevice& device, const FormContent& content,
                const std::vector<InsuredPerson>& people);
// Draws the second page, the declaration, on the device.
void paintDeclarationPage(QPagedPaintDevice& device);

// The same as PDF documents.
QByteArray formsPdf(const FormContent& content, const std::vector<InsuredPerson>& people);
QByteArray declarationPdf();

// The form of the marked pupils of the register (in its current order) as a PDF file at path.
// Throws std::runtime_error when no pupil is marked or the file cannot be written.
void writeFormsPdf(app::App& app, app::Half half, const QString& path);

// Writes "str2.pdf" at path.
void writeDeclarationPage(const QString& path);

}  // namespace registration
