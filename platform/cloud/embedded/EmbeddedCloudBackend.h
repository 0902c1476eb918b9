#pragma once

#include "platform/cloud/sql/CloudSqlBackend.h"

#include <QMutex>
#include <QString>

// The embedded cloud: one SQLite file, "Cloud.sqlite", in a folder of the
// user's (by default $XDG_DATA_HOME/Tessarine/Cloud). Every process that
// opens the file shares its data; the account is the local user. Other
// processes' changes are seen by a watch on the file, confirmed by SQLite's
// data version and a log of who wrote.
class EmbeddedCloudBackend : public CloudSqlBackend {
public:
    static constexpr QLatin1StringView fileName{"Cloud.sqlite"};

    explicit EmbeddedCloudBackend(const QString& folder, CloudSqlStore::Options options = {});
    ~EmbeddedCloudBackend() override;

    Account account() override;
    std::unique_ptr<CloudChangeWatch> watchChanges() override;
    QString location() const override;

    QString filePath() const { return m_path; }

protected:
    std::unique_ptr<CloudSqlSession> openSession(CloudError* error) override;
    bool announceChange(CloudSqlSession& session) override;

private:
    bool prepareSchema(CloudSqlSession& session, CloudError* error);

    QString m_folder;
    QString m_path;
    QMutex m_schemaMutex;
    bool m_schemaReady = false;
};
