#pragma once

#include "CloudTestWorld.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudService.h"

#include <gtest/gtest.h>

#include <memory>

// A test on a new account of each cloud backend, skipped where the backend
// can't be had here; `inspector` looks at the server's records directly.
class CloudAccountTest : public ::testing::TestWithParam<CloudBackendKind> {
protected:
    void SetUp() override
    {
        QString error;
        account = CloudTestWorld::instance().newAccount(GetParam(), &error);
        if (!error.isEmpty())
            GTEST_SKIP() << error.toStdString();
        inspector = CloudTestWorld::instance().service(account);
    }

    std::shared_ptr<CloudDatabase> server() const
    {
        return inspector->defaultContainer()->privateCloudDatabase();
    }

    CloudTestWorld::Account account;
    std::unique_ptr<CloudService> inspector;
};
