#pragma once

class CloudSyncCoordinator;
class CloudService;

// Lets other machines' changes reach the coordinator: once it runs (its
// zone, and so an embedded store's folder, exists), the service starts
// watching for pushes, and one more fetch a moment later picks up what was
// changed while the watch was being set up. The pushes themselves reach the
// coordinator through the shell (ApplicationShell::didReceiveRemoteNotification).
void startPushesWhenRunning(CloudSyncCoordinator& sync, CloudService& service);
