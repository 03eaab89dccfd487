#pragma once

// The routing and route pages' services (RoutingPagesShell) from the
// routing commands, the route files, the time bars and the map view.
void InstallRoutingPagesServices();
