/*
 * Checks how SharedFileRequest::evaluate judges a message that names a file to share, given the
 * list of executables that may send one. The fixture puts a real file, a real folder and a helper
 * file in a temporary directory, and fromHelper() builds a message that appears to come from that
 * helper. The tests then vary either the object or the sender, so a wrong verdict points to one of
 * the two.
 */
#include "app/sharing/SharedFileRequest.h"
#include "platform/dbus/InstanceMessenger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class SharedFileRequestTest : public ::testing::Test {
protected:
    SharedFileRequestTest()
    {
        QFile file(m_dir.filePath(QStringLiteral("report.pdf")));
        file.open(QIODevice::WriteOnly);
        file.write("%PDF");
        m_file = file.fileName();
        QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
        // Opening it for writing is enough to create the file, so the helper's path names
        // something that exists on disk.
        QFile helper(m_dir.filePath(QStringLiteral("tessarine-share")));
        helper.open(QIODevice::WriteOnly);
        m_helper = helper.fileName();
    }

    // The sender matches the allowed list {m_helper}, so the object alone decides the verdict
    // unless a test changes the sender afterwards.
    InstanceMessage fromHelper(const QString& object)
    {
        InstanceMessage n;
        n.name = QStringLiteral("com.corvalstone.fileShared");
        n.object = object;
        n.senderPid = 4242;
        n.senderExecutable = m_helper;
        return n;
    }

    QTemporaryDir m_dir;
    QString m_file;
    QString m_helper;
};

TEST_F(SharedFileRequestTest, OurHelperMaySendAnExistingFileOrFolder)
{
    for (const QString& path : {m_file, m_dir.filePath(QStringLiteral("folder"))}) {
        const auto request = SharedFileRequest::evaluate(
            fromHelper(QUrl::fromLocalFile(path).toString()), {m_helper});
        EXPECT_EQ(request.verdict, SharedFileRequest::Verdict::accepted) << path.toStdString();
        EXPECT_EQ(request.path, path);
    }
}

TEST_F(SharedFileRequestTest, AnythingElseIsRefused)
{
    // A well-formed local URL: only the file behind it is absent.
    const QString missing = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("gone"))).toString();
    const QString cases[] = {
        missing,
        QStringLiteral("https://example.com/report.pdf"),
        QStringLiteral("file://otherhost") + m_file,
        m_file, // a bare path is no URL
        QStringLiteral("not a url at all %%"),
        QString(),
    };
    for (const QString& object : cases) {
        const auto request = SharedFileRequest::evaluate(fromHelper(object), {m_helper});
        EXPECT_EQ(request.verdict, SharedFileRequest::Verdict::notAFile) << object.toStdString();
        EXPECT_TRUE(request.path.isEmpty());
    }
}

TEST_F(SharedFileRequestTest, OnlyOurHelperIsHeard)
{
    // The object is good in both messages here, so the refusal can only come from the sender.
    InstanceMessage other = fromHelper(QUrl::fromLocalFile(m_file).toString());
    other.senderExecutable = QStringLiteral("/usr/bin/python3");
    EXPECT_EQ(SharedFileRequest::evaluate(other, {m_helper}).verdict,
              SharedFileRequest::Verdict::foreignSender);
    InstanceMessage unknown = fromHelper(QUrl::fromLocalFile(m_file).toString());
    unknown.senderPid = -1;
    unknown.senderExecutable.clear();
    EXPECT_EQ(SharedFileRequest::evaluate(unknown, {m_helper}).verdict,
              SharedFileRequest::Verdict::foreignSender);
}

} // namespace
