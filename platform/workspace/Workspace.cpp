/*
 * Gives a QObject-based type its constructor and destructor.
 */
#include "platform/workspace/Workspace.h"

Workspace::Workspace(QObject* parent) : QObject(parent) {}

Workspace::~Workspace() = default;
