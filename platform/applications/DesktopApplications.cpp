/*
 * Gives the abstract desktop interface its constructor and destructor, nothing more.
 */
#include "platform/applications/DesktopApplications.h"

DesktopApplications::DesktopApplications(QObject* parent) : QObject(parent) {}

DesktopApplications::~DesktopApplications() = default;
