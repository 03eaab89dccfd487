#pragma once

// The boat and routing configuration of a run: every routing setting and the
// boat values of the chosen boat file. Each stored routing keeps a copy, so
// that restoring a result also restores the settings it was computed with.
// The settings themselves, with their defaults and their serialised form in
// routing files, come with the routing.
struct RoutingConfig {
};
