// The grid model every list of records shares, over a small model of two columns of a register:
// its rows and columns from the table of columns, nothing drawn for a table gone under the grid,
// and an edit that fails becomes the error handler's message instead of escaping into Qt.
#include <gtest/gtest.h>

#include "testfolder.h"

#include "app/recordmodel.h"

#include <QAbstractItemModelTester>

using testing_support::TestFolder;

namespace {

const QString cov1 = QStringLiteral("cov1");

class Surnames : public app::RecordModel {
public:
    explicit Surnames(app::App& a) : RecordModel(a, QStringLiteral("TEST.grid."), nullptr)
    {
        setColumns({{QStringLiteral("šifra"), QStringLiteral("scov")},
                    {QStringLiteral("prezime"), QStringLiteral("prezcov"), Qt::ItemIsEditable}});
    }
    void reload()
    {
        beginResetModel();
        setRows(app.store.table(cov1).visible());
        endResetModel();
    }
    using RecordModel::appendRow;

private:
    const store::Table* records() const override { return app.store.tryTable(cov1); }
    QVariant cell(const store::Row& r, int column, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(r.text(this->column(column).field)) : QVariant();
    }
    bool write(int recno, int column, const QVariant& value, int) override
    {
        app.store.table(cov1).replace(recno, {{this->column(column).field, value}});
        return true;
    }
};

TEST(RecordModel, RowsColumnsAndAnEditThatFailsInsideTheBoundary)
{
    TestFolder f;
    f.start();
    f.addPupil(cov1, QStringLiteral("7"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    const int ivo = f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Ivo"), QStringLiteral("Babić"));
    f.table(cov1).setOrder(QStringLiteral("scov"));
    Surnames model(f.app());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.reload();

    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("prezime"));
    EXPECT_EQ(model.recnoAt(0), ivo);
    EXPECT_EQ(model.rowOf(ivo), 0);
    EXPECT_EQ(model.recnoAt(2), 0);
    EXPECT_EQ(model.rowOf(99), -1);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Babić"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("8"), Qt::EditRole))
        << "the code is read only";
    EXPECT_EQ(f.table(cov1).row(ivo).text(QStringLiteral("scov")), QStringLiteral("3"));

    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("Barić"), Qt::EditRole));
    EXPECT_EQ(f.table(cov1).row(ivo).text(QStringLiteral("prezcov")), QStringLiteral("Barić"));
    model.appendRow(ivo);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rowOf(ivo), 0) << "a record shown twice is found at its first row";

    // The register closed under the grid: nothing to draw, and the edit is a message.
    f.app().store.closeTables();
    EXPECT_FALSE(model.index(0, 1).data().isValid());
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("Kos"), Qt::EditRole));
    ASSERT_EQ(f.ui().messages().size(), 1);
    EXPECT_TRUE(f.ui().messages()[0].startsWith(QStringLiteral("TEST.grid.")))
        << f.ui().messages()[0].toStdString();
}

}  // namespace
