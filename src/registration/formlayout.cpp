/*
 * Draws the insurance form, one page for each insured person, and a separate declaration page, on
 * a paged device or as PDF bytes. Sheet holds the painter and a running height y: titles,
 * headings, rows, boxes and paragraphs are drawn at y and move it down, so the order of calls is
 * the layout, and beginPage must come before them. FormContent carries what is the same on every
 * form, InsuredPerson what differs. writeFormsPdf gathers the marked pupils, paints them into
 * memory and saves the finished bytes.
 */
#include "registration/formlayout.h"
#include "platform/refusal.h"

#include "app/app.h"
#include "platform/safesave.h"
#include "registration/registrationfile.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <stdexcept>
#include <tuple>

namespace registration {
namespace {

// The page is drawn in tenths of a millimetre inside margins of 10 mm: 1900 wide, 2770 high.
constexpr double pageWidth = 1900;
// Room for a label at the top and a value at the bottom of one box: 6 + 22 + 32 + 8 makes 68 of
// the 95 units at the largest value font.
constexpr double rowHeight = 95;
constexpr double gap = 25;

// An invalid date gives an empty text and so an empty box; 5 March 2024 gives "05.03.2024.".
QString formDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy.")) : QString();
}

// Blank parts are left out before joining, so they leave no double blanks: "Ulica 1", "" and
// "Zagreb" give "Ulica 1 Zagreb".
QString joined(std::initializer_list<QString> parts)
{
    QStringList out;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out.join(QLatin1Char(' '));
}

class Sheet {
public:
    // Painting starts on the device here, so its page layout must be set beforehand. A painter
    // that could not start shows it through isActive, which is why that is tested before the first
    // drawing call.
    explicit Sheet(QPagedPaintDevice& target) : device(target), painter(&target)
    {
        if (!painter.isActive())
            platform::refuse(
                QStringLiteral("Tiskanica se ne može ispisati: pisač ili datoteka nisu dostupni."));
    }

    // The painter already stands on the first page, so asking for a new one there would put an
    // empty page in front.
    void beginPage(bool first)
    {
        if (!first)
            device.newPage();
        // The old scale must go first, or the factors would multiply from page to page.
        painter.resetTransform();
        // Fits the 1900 units to the device's printable width. At 600 dots per inch 190 mm are
        // about 4488 dots, so one unit is about 2.36 dots. The same factor serves both directions,
        // which keeps squares square.
        const double scale = painter.device()->width() / pageWidth;
        painter.scale(scale, scale);
        y = 0;
    }

    void font(int tenthsOfMm, bool bold)
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        // A pixel size is measured in the painter's own units and scales with the page; a point
        // size would depend on the device's resolution.
        f.setPixelSize(tenthsOfMm);
        f.setBold(bold);
        painter.setFont(f);
    }

    // The value's font: smaller for a long value, so that all of it stands in its box.
    void fitted(const QString& value, double width)
    {
        // Goes down one unit at a time from 32 until the measured width fits, but not below 18.
        // The font found stays set for the caller's drawText.
        int size = 32;
        font(size, false);
        while (size > 18 && painter.fontMetrics().horizontalAdvance(value) > width)
            font(--size, false);
    }

    void title(const QString& line1, const QString& line2, const QString& mark)
    {
        font(40, true);
        painter.drawText(QRectF(0, y, pageWidth - 500, 60), Qt::AlignLeft | Qt::AlignVCenter, line1);
        font(32, true);
        painter.drawText(QRectF(pageWidth - 500, y, 500, 60), Qt::AlignRight | Qt::AlignVCenter, mark);
        y += 60;
        font(34, true);
        painter.drawText(QRectF(0, y, pageWidth, 55), Qt::AlignLeft | Qt::AlignVCenter, line2);
        y += 55 + gap;
    }

    void heading(const QString& text)
    {
        // The gap is added above the bar only, so the row that follows joins its lower edge.
        y += gap;
        const QRectF bar(0, y, pageWidth, 55);
        painter.fillRect(bar, QColor(220, 220, 220));
        painter.drawRect(bar);
        font(30, true);
        painter.drawText(bar.adjusted(15, 0, -15, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += 55;
    }

    // A row of labelled boxes; widths add up to the page's width.
    void row(std::initializer_list<std::tuple<double, QString, QString>> fields)
    {
        double x = 0;
        for (const auto& [width, label, value] : fields) {
            const QRectF box(x, y, width, rowHeight);
            painter.drawRect(box);
            font(22, false);
            painter.drawText(box.adjusted(12, 6, -12, 0), Qt::AlignLeft | Qt::AlignTop, label);
            // The 24 units are the insets of 12 on both sides, so the value is measured against
            // the width it is drawn in. This call changes the font, so each label sets its own
            // again.
            fitted(value, width - 24);
            painter.drawText(box.adjusted(12, 0, -12, -8),
                             Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, value);
            x += width;
        }
        y += rowHeight;
    }

    // The twelve boxes 13.a.1 to 13.a.12 in two rows of six, a ticked one with an X.
    void boxes(const std::array<bool, 12>& ticked)
    {
        // The frame's height of 220 equals the two steps of y below, 50 past the caption and 170
        // past the squares; a change to one needs the others changed too.
        painter.drawRect(QRectF(0, y, pageWidth, 220));
        font(22, false);
        painter.drawText(QRectF(12, y + 6, pageWidth, 40), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("13.a. osnova osiguranja (označiti)"));
        y += 50;
        const double cellWidth = pageWidth / 6;
        for (int i = 0; i < 12; ++i) {
            // Integer remainder and quotient give column and row. For i = 7 they are 1 and 1: the
            // second square of the second row, 80 units lower, labelled 13.a.8.
            const double x = (i % 6) * cellWidth + 20;
            const double top = y + (i / 6) * 80;
            const QRectF square(x, top + 10, 50, 50);
            painter.drawRect(square);
            if (ticked[size_t(i)]) {
                font(40, true);
                painter.drawText(square, Qt::AlignCenter, QStringLiteral("X"));
            }
            font(28, false);
            painter.drawText(QRectF(x + 70, top, cellWidth - 90, 70), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("13.a.%1.").arg(i + 1));
        }
        y += 170;
    }

    void text(const QString& paragraph, int size = 30)
    {
        font(size, false);
        const QRectF area(0, y, pageWidth, 2000);
        // Measured with the same font, area and flags as the drawing, so y moves by the height the
        // wrapped text really takes. The 2000 units are only room to wrap in.
        const QRectF used = painter.boundingRect(area, Qt::AlignLeft | Qt::TextWordWrap, paragraph);
        painter.drawText(area, Qt::AlignLeft | Qt::TextWordWrap, paragraph);
        y += used.height() + gap;
    }

    void space(double tenthsOfMm) { y += tenthsOfMm; }

    // Leaves y alone, so that two lines can stand side by side. The caption reaches 180 units
    // below y, and the caller has to add that space before drawing on.
    void signatureLine(double x, double width, const QString& caption)
    {
        painter.drawLine(QPointF(x, y + 120), QPointF(x + width, y + 120));
        font(24, false);
        painter.drawText(QRectF(x, y + 130, width, 50), Qt::AlignHCenter | Qt::AlignTop, caption);
    }

    // Stands at a fixed height near the end of the 2770 units, wherever y is, so it can be drawn
    // at any point after beginPage.
    void footer(const QString& text)
    {
        font(22, false);
        painter.drawText(QRectF(0, 2700, pageWidth, 50), Qt::AlignRight | Qt::AlignVCenter, text);
    }

    // The upper edge of the next block, in units of the scaled page; beginPage sets it back to 0.
    double y = 0;

private:
    QPagedPaintDevice& device;
    // Its destructor ends the painting, which is when a PDF writer completes its document, so the
    // output is finished only once the Sheet is gone.
    QPainter painter;
};

// pageWidth and the footer's position count on exactly this paper and these margins: 210 - 20 and
// 297 - 20 mm.
void setA4(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

const QString formTitle1 = QStringLiteral("PRIJAVA NA OBVEZNO ZDRAVSTVENO OSIGURANJE");
const QString formTitle2 = QStringLiteral("ZA SLUČAJ OZLJEDE NA RADU I PROFESIONALNE BOLESTI");

// The blocks add up to 1655 units, well above the footer at 2700. Nothing checks for overflow, so
// added rows of 95 have to be counted against that room.
void paintForm(Sheet& sheet, const FormContent& c, const InsuredPerson& p)
{
    sheet.title(formTitle1, formTitle2, QStringLiteral("Tiskanica 5"));
    sheet.heading(QStringLiteral("PODATCI O PODNOSITELJU PRIJAVE"));
    sheet.row({{pageWidth, QStringLiteral("naziv"), c.schoolName}});
    sheet.row({{1000, QStringLiteral("adresa"), c.schoolAddress},
               {500, QStringLiteral("mjesto"), c.schoolPlace},
               {400, QStringLiteral("OIB"), c.schoolOib}});

    sheet.heading(QStringLiteral("PODATCI O OSIGURANOJ OSOBI"));
    sheet.row({{750, QStringLiteral("prezime"), p.surname},
               {750, QStringLiteral("ime"), p.firstName},
               {400, QStringLiteral("OIB"), p.oib}});
    sheet.row({{500, QStringLiteral("datum rođenja"), formDate(p.birthDate)},
               {250, QStringLiteral("spol"), p.sex},
               {1150, QStringLiteral("adresa prebivališta"), p.residence}});
    sheet.row({{pageWidth, QStringLiteral("adresa boravišta"), p.stay}});

    sheet.heading(QStringLiteral("PODATCI O OBVEZNIKU UPLATE DOPRINOSA"));
    sheet.row({{pageWidth, QStringLiteral("naziv"), c.payerName}});
    sheet.row({{1300, QStringLiteral("adresa"), c.payerAddress},
               {250, QStringLiteral("broj obveze"), c.obligation1},
               {350, QStringLiteral(" "), c.obligation2}});

    sheet.heading(QStringLiteral("RAZDOBLJE KORIŠTENJA OSIGURANJA"));
    sheet.row({{475, QStringLiteral("datum početka osiguranja"), formDate(c.start)},
               {475, QStringLiteral("datum prestanka osiguranja"), formDate(c.end)},
               {475, QStringLiteral("oznaka osnove osiguranja"), c.basisMark},
               {475, QStringLiteral("oznaka kriterija obveze"), c.criterionMark}});
    sheet.boxes(c.boxes);
    sheet.row({{950, QStringLiteral("datum početka osiguranja"), formDate(c.start2)},
               {950, QStringLiteral("datum prestanka osiguranja"), formDate(c.end2)}});
    sheet.space(gap);
    sheet.row({{950, QStringLiteral("datum podnošenja"), formDate(c.submitted)},
               {950, QStringLiteral("datum promjene"), formDate(c.changed)}});
    sheet.footer(QStringLiteral("Tiskanica 5, stranica 1 (izjava podnositelja na stranici 2)"));
}

// The inner block destroys the writer and then the buffer before the bytes are returned; the
// writer comes second because it writes into the buffer.
QByteArray pdfOf(const std::function<void(QPagedPaintDevice&)>& paint)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Veskora"));
        writer.setTitle(QStringLiteral("Tiskanica 5"));
        // Sets only the fineness of the output; beginPage derives its scale from the resulting
        // width, so the layout stays the same at another resolution.
        writer.setResolution(600);
        paint(writer);
    }
    return bytes;
}

}  // namespace

InsuredPerson InsuredPerson::of(const store::Row& r)
{
    const auto t = [&r](const char* field) { return r.text(QString::fromLatin1(field)).trimmed(); };
    const int spol = r.integer(QStringLiteral("spol"));
    // The values are matched to the struct's members by position, so this order must follow their
    // declaration. A spol other than 1 or 2 leaves the box empty.
    return {t("prezcov"),
            t("imecov"),
            t("oib"),
            r.date(QStringLiteral("datrod")),
            spol == 2   ? QStringLiteral("Ž")
            : spol == 1 ? QStringLiteral("M")
                        : QString(),
            joined({t("a1"), t("a2"), t("a6")}),
            joined({t("a1b"), t("a2b"), t("a6b")})};
}

FormContent FormContent::of(const app::App& app)
{
    const app::Settings& s = app.settings;
    const auto t = [&s](const char* name) { return s.text(QString::fromLatin1(name)).trimmed(); };
    const auto d = [&s](const char* name) { return s.date(QString::fromLatin1(name)); };
    FormContent c;
    c.schoolName = t("korime1");
    c.schoolAddress = t("korime2");
    c.schoolPlace = t("kormjesto");
    c.schoolOib = t("koroib");
    c.payerName = joined({t("kormin1"), t("kormin2")});
    c.payerAddress = t("kormin3");
    c.obligation1 = t("korobv1");
    c.obligation2 = t("korobv2");
    // This first pair of dates is printed above the 13.a boxes, the second pair below them.
    c.start = d("kordpo");
    c.end = d("kordpro");
    c.start2 = d("kordpo1");
    c.end2 = d("kordpro1");
    c.basisMark = t("koroos");
    c.criterionMark = t("koroko");
    // The index starts at 0 and the setting names at 1: boxes[0] comes from kor13a1 and is drawn
    // as 13.a.1, boxes[11] from kor13a12.
    for (int i = 0; i < 12; ++i)
        c.boxes[size_t(i)] = s.flag(QStringLiteral("kor13a%1").arg(i + 1));
    c.submitted = d("kordattp");
    c.changed = d("kordatpro");
    return c;
}

void paintForms(QPagedPaintDevice& device, const FormContent& content,
                const std::vector<InsuredPerson>& people)
{
    // Comes before the Sheet, whose constructor starts the first page with the layout the device
    // has by then.
    setA4(device);
    Sheet sheet(device);
    // One Sheet serves all the people, so they become pages of one document. An empty list draws
    // nothing; writeFormsPdf turns that case away before it gets here.
    for (size_t i = 0; i < people.size(); ++i) {
        sheet.beginPage(i == 0);
        paintForm(sheet, content, people[i]);
    }
}

void paintDeclarationPage(QPagedPaintDevice& device)
{
    setA4(device);
    Sheet sheet(device);
    sheet.beginPage(true);
    sheet.title(formTitle1, formTitle2, QStringLiteral("Tiskanica 5, str. 2"));
    sheet.heading(QStringLiteral("IZJAVA PODNOSITELJA PRIJAVE"));
    sheet.space(gap);
    sheet.text(QStringLiteral(
        "Pod materijalnom i kaznenom odgovornošću izjavljujem da su podatci navedeni u ovoj prijavi "
        "istiniti i potpuni te da ću svaku promjenu podataka prijaviti u propisanom roku."));
    sheet.space(100);
    // Empty values leave boxes with only their labels.
    sheet.row({{950, QStringLiteral("mjesto i datum"), QString()},
               {950, QStringLiteral("broj telefona"), QString()}});
    sheet.space(100);
    sheet.signatureLine(0, 600, QStringLiteral("M. P."));
    sheet.signatureLine(1000, 900, QStringLiteral("potpis ovlaštene osobe podnositelja prijave"));
    // Moves past both signature lines, which did not move y themselves; 120 of the 300 units
    // remain below their captions.
    sheet.space(300);
    sheet.heading(QStringLiteral("POPUNJAVA NADLEŽNI PODRUČNI URED"));
    sheet.row({{950, QStringLiteral("prijava primljena dana"), QString()},
               {950, QStringLiteral("broj prijave"), QString()}});
    sheet.space(100);
    sheet.signatureLine(1000, 900, QStringLiteral("potpis službenika"));
    sheet.footer(QStringLiteral("Tiskanica 5, stranica 2"));
}

QByteArray formsPdf(const FormContent& content, const std::vector<InsuredPerson>& people)
{
    return pdfOf([&](QPagedPaintDevice& d) { paintForms(d, content, people); });
}

QByteArray declarationPdf()
{
    return pdfOf([](QPagedPaintDevice& d) { paintDeclarationPage(d); });
}

void writeFormsPdf(app::App& app, app::Half half, const QString& path)
{
    store::Table& reg = app.store.table(app::halfYear(half).registerName);
    std::vector<InsuredPerson> people;
    for (int recno : markedPupils(reg))
        people.push_back(InsuredPerson::of(reg.row(recno)));
    // Tested before the PDF is built, so an empty selection is reported instead of producing a
    // document without a form.
    if (people.empty())
        platform::refuse(QStringLiteral("U registru %1 nije označen nijedan učenik; tiskanica nije ispisana.")
                             .arg(app::halfYear(half).registerName));
    // The whole document is painted in memory first, so a failure while painting comes before
    // anything is written to path.
    platform::saveFileSafely(path, formsPdf(FormContent::of(app), people));
}

void writeDeclarationPage(const QString& path) { platform::saveFileSafely(path, declarationPdf()); }

}  // namespace registration
