// One program per data folder: a later start asks the first to come
// forward, and hands it the record it was given.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "shell/SingleInstance.h"

namespace torvanel {
namespace {

TEST(SingleInstance, ALaterStartHandsItsRecordToTheFirst) {
    QTemporaryDir dir;
    TSingleInstance first;
    ASSERT_TRUE(first.Claim(dir.path()));
    QStringList asked;
    first.OnAsked([&asked](const QString& file) { asked << file; });

    const struct {
        const char* Name;
        QString Given;
        QString Heard;
    } cases[] = {
        {"no file", QString(), QString()},
        {"a relative path, made absolute", QStringLiteral("partie.torvanel"),
         QFileInfo(QStringLiteral("partie.torvanel")).absoluteFilePath()},
        {"a path with spaces", QStringLiteral("/tmp/une partie.torvanel"), QStringLiteral("/tmp/une partie.torvanel")},
    };
    for (const auto& c : cases) {
        asked.clear();
        TSingleInstance later;
        EXPECT_FALSE(later.Claim(dir.path(), c.Given)) << c.Name;
        // The file may be seen changing more than once; its last state counts.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty() && asked.last() == c.Heard; }, 5000))
            << c.Name << ": " << asked.join(u'|').toStdString();
    }
}

}  // namespace
}  // namespace torvanel
