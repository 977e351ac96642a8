#pragma once
// A small school for the registration tests: the school's settings and a register cov1 whose
// pupils show what the registration's outputs must get right.

#include "schoolheader.h"
#include "testfolder.h"
#include "textprinter.h"

#include <QDate>
#include <QString>
#include <ostream>

namespace registration_test {

inline QString txt(const char* text) { return QString::fromUtf8(text); }

// Valid OIBs (their check digits hold) and a broken one.
inline const QString oibAna = QStringLiteral("12345678903");
inline const QString oibIvo = QStringLiteral("69756902137");
inline const QString oibMia = QStringLiteral("31502436003");
inline const QString oibSchool = QStringLiteral("55555555551");

struct School {
    int ana = 0, ivo = 0, mia = 0, luka = 0, tea = 0;

    // Ana (1.A, marked, born 05/03/2008), Ivo (1.B, marked, no birth date, OIB of 5 digits),
    // Mia (1.A, marked, inactive, male spelling aside), Luka (1.B, not marked), Tea (no class,
    // marked); all of cov1.
    void fill(testing_support::TestFolder& f)
    {
        app::Settings& s = f.app().settings;
        testing_support::setSchoolHeader(s, {.name = txt("Strukovna škola & obrt"),
                                             .address = txt("Ulica Ružica 12"),
                                             .place = QStringLiteral("Rijeka"),
                                             .oib = oibSchool});
        s.set(QStringLiteral("kordatpocos"), QDate(2026, 9, 7));
        s.set(QStringLiteral("kordatpreos"), QDate(2027, 8, 31));
        s.set(QStringLiteral("kordatum"), QDate(2026, 9, 3));
        const QString reg = QStringLiteral("cov1");
        ana = f.addPupil(reg, QStringLiteral("1"), QStringLiteral("Ana"), txt("Babić"), QStringLiteral("1.A"),
                         {{QStringLiteral("selekt"), true},
                          {QStringLiteral("oib"), oibAna},
                          {QStringLiteral("datrod"), QDate(2008, 3, 5)},
                          {QStringLiteral("roditelj"), QStringLiteral("Marko")},
                          {QStringLiteral("jmbgcov"), QStringLiteral("0503008330001")},
                          {QStringLiteral("a1"), QStringLiteral("Rijeka")},
                          {QStringLiteral("a2"), QStringLiteral("Korzo 1")},
                          {QStringLiteral("a6"), QStringLiteral("51000")},
                          {QStringLiteral("napomenaco"), QStringLiteral("<prva>")}});
        ivo = f.addPupil(reg, QStringLiteral("2"), QStringLiteral("Ivo"), txt("Šarić"), QStringLiteral("1.B"),
                         {{QStringLiteral("selekt"), true},
                          {QStringLiteral("oib"), QStringLiteral("12345")},
                          {QStringLiteral("spol"), 1}});
        mia = f.addPupil(reg, QStringLiteral("3"), QStringLiteral("Mia"), txt("Čović"), QStringLiteral("1.A"),
                         {{QStringLiteral("selekt"), true},
                          {QStringLiteral("statuscov"), false},
                          {QStringLiteral("oib"), oibMia},
                          {QStringLiteral("datrod"), QDate(2009, 12, 31)},
                          {QStringLiteral("a1b"), QStringLiteral("Opatija")}});
        luka =
            f.addPupil(reg, QStringLiteral("4"), QStringLiteral("Luka"), QStringLiteral("Horvat"),
                       QStringLiteral("1.B"), {{QStringLiteral("oib"), oibIvo}, {QStringLiteral("spol"), 1}});
        tea = f.addPupil(reg, QStringLiteral("5"), QStringLiteral("Tea"), QStringLiteral("Novak"), QString(),
                         {{QStringLiteral("selekt"), true}, {QStringLiteral("oib"), oibIvo}});
    }
};

}  // namespace registration_test
