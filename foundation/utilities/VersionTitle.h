#pragma once

#include <QString>

// "Tessarine " followed by the short version and, when there is a build
// number, "/" and the build number: "Tessarine 3.1/412", "Tessarine 3.1",
// "Tessarine /412", or the bare "Tessarine " with neither.
QString appVersionTitle(const QString& shortVersion, const QString& buildVersion);

// The title of the running program: its application version as the short
// version, and as build number the application object's "buildVersion"
// property when the composition root has set one.
QString appVersionTitle();
