/*
 * Pins how byte counts are written: plain bytes below 1024, then two decimals in steps of 1024.
 */
#include "foundation/utilities/ByteCount.h"

#include <QLocale>

#include <gtest/gtest.h>

// The unit is picked before rounding: 1048575 is one short of a megabyte, so it stays in KB, and
// 1023.999 is printed as 1024.00.
TEST(ByteCountTest, UnitsAndBoundaries)
{
    struct Case {
        qint64 count;
        const char* expected;
    } cases[] = {
        {512, "512 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.00 GB"},
        {5LL * 1024 * 1024 * 1024 * 1024, "5120.00 GB"},
        {-5, "-5 Bytes"},
        {0, "0 Bytes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatByteCount(c.count), QString::fromLatin1(c.expected)) << c.count;
}

TEST(ByteCountTest, DecimalPointIgnoresTheLocale)
{
    // German writes a decimal comma, so a formatter that used the default locale would give 1,50
    // KB.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(formatByteCount(1536), QStringLiteral("1.50 KB"));
    QLocale::setDefault(QLocale::c());
}
