#include "platform/applications/DesktopApplications.h"

Workspace::Workspace(QObject* parent) : QObject(parent) {}

Workspace::~Workspace() = default;
