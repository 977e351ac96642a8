// A process killed in the middle of a many-record operation leaves the table as before, never half.
#include <gtest/gtest.h>

#include "killhalfway.h"
#include "testfolder.h"

#include <QFile>
#include <QThread>

namespace {

const QString cov1 = QStringLiteral("cov1");
constexpr int pupils = 3000;

// Run only as the child of the test below: replaces every pupil's name, slowly, until killed.
TEST(StoreKill, DISABLED_Child)
{
    const QString dir = qEnvironmentVariable("VESKORA_KILL_DIR");
    ASSERT_FALSE(dir.isEmpty());
    store::Store st(dir);
    st.openDatabase();
    store::Table& reg = st.open(cov1);
    int n = 0;
    reg.replaceWhere({}, [&](const store::Row&) -> QVariantMap {
        if (++n == pupils / 2) {
            QFile marker(dir + QStringLiteral("/halfway"));
            marker.open(QIODevice::WriteOnly);
            marker.close();
            QThread::sleep(60);  // the parent kills us here
        }
        return {{QStringLiteral("imecov"), QStringLiteral("Novo")}};
    });
}

TEST(StoreKill, KilledMidOperationLeavesTableAsBefore)
{
    testing_support::TestFolder f;
    f.start();
    {
        store::Transaction tx(f.app().store);
        for (int i = 1; i <= pupils; ++i)
            f.addPupil(cov1, QString::number(i), QStringLiteral("Staro"), QStringLiteral("Ime"));
        tx.commit();
    }
    ASSERT_TRUE(
        testing_support::killChildHalfway(QStringLiteral("StoreKill.DISABLED_Child"), f.dir(), 15000));

    f.restart();
    store::Table& reg = f.table(cov1);
    EXPECT_EQ(reg.count(), pupils);
    EXPECT_EQ(reg.count([](const store::Row& r) {
        return r.text(QStringLiteral("imecov")) == QLatin1String("Staro");
    }),
              pupils);
}

}  // namespace
