// A process killed in the middle of a many-record operation leaves the table as before, never half.
#include <gtest/gtest.h>

#include "testfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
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
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESKORA_KILL_DIR"), f.dir());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=StoreKill.DISABLED_Child")});
    ASSERT_TRUE(child.waitForStarted());
    for (int i = 0; i < 300 && !QFile::exists(f.path(QStringLiteral("halfway"))); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(f.path(QStringLiteral("halfway"))));
    child.kill();
    child.waitForFinished();

    f.restart();
    store::Table& reg = f.table(cov1);
    EXPECT_EQ(reg.count(), pupils);
    EXPECT_EQ(reg.count([](const store::Row& r) {
        return r.text(QStringLiteral("imecov")) == QLatin1String("Staro");
    }),
              pupils);
}

}  // namespace
