#include "platform/core/HeapRelease.h"

#include "Tools.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

qint64 residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

TEST(HeapRelease, WhatWasFreedGoesBackOnceItIsQuiet)
{
    if (kSanitizedBuild)
        GTEST_SKIP() << "the sanitizer's allocator keeps what was freed";
    // 40 MB in small blocks, then one more that keeps the heap's top in use,
    // so freeing the others gives nothing back by itself.
    std::vector<char*> blocks;
    for (int i = 0; i < 40 * 1024; ++i) {
        auto* block = static_cast<char*>(std::malloc(1000));
        std::memset(block, 1, 1000);
        blocks.push_back(block);
    }
    auto* pin = static_cast<char*>(std::malloc(1000));
    std::memset(pin, 1, 1000);
    for (char* block : blocks)
        std::free(block);
    const qint64 before = residentKb();

    HeapRelease release;
    release.requestSoon();
    EXPECT_TRUE(release.isPending());
    ASSERT_TRUE(waitFor([&] { return !release.isPending(); }, 5000));
    EXPECT_LT(residentKb(), before - 20 * 1024);
    std::free(pin);
}
